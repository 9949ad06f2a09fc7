// The find over the catalogue: the chips' texts as the find reads them,
// the index made of them on first use, and the command line's answer to
// --find.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/find.h"

namespace zelvanor {

// The chip pages (every page but About) in list order, each with its
// captions and text blocks in creation order (a block with the caption
// that introduces it, and the family statement it holds), then its list
// text. The elements are named as on the pages, the list text by none.
std::vector<TFindChip> CatalogueFindChips();

// The index of the catalogue, made the first time it is asked for.
const TFindIndex& CatalogueFinder();

// What `zelvanor --find TEXT` writes and returns: for each chip found,
// best first, its list text, a tab, and the caption and line that show
// why, on standard output, and status 0; with none found, nothing on
// standard output, one line on standard error, and status 1; for a text
// with no word in it, one line on standard error and status 2. The text
// may be any bytes: it is read as UTF-8, and repeated on standard error
// with control characters and bytes that are not UTF-8 written as \xNN.
struct TFindCommandResult {
    std::string Out;
    std::string Err;
    int Status = 0;
};
TFindCommandResult FindCommand(std::string_view text);

// Writes FindCommand's answer out and returns its status.
int RunFindCommand(std::string_view text);

}  // namespace zelvanor
