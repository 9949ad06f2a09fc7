// How surfaces (pages, group boxes, the viewer) and the entry list appear
// to assistive technology such as screen readers. A surface is a container
// whose children are its painted captions and pictures together with its
// child widgets, in reading order: line by line from the top, left to right
// along a line; a page is labelled by the caption that titles it. A caption
// is static text named by its text (by its whole line where it stands in
// one sentence with a link), a link when it opens an address, a push button
// when a click on it does anything else (copies a purse number); a caption
// with a click handler offers a press action that runs the handler; a
// picture is a graphic named by its description. A text view (a text block
// on a page that takes no input) is read-only text that gives all of its
// lines, as a text box does, read from the position the keyboard moves it
// to. The entry list's entries are list items, the one it is on focused
// only while the list has the focus.
#pragma once

#include <QAccessible>
#include <cstddef>

namespace zelvanor {

class TEntryList;
class TSurface;
class TTextView;

// Makes Qt build the accessible interface of every surface, text view, the
// entry list and the page control's tab row with us: once, at start-up,
// before any window is made. Calling it again does nothing.
void InstallSurfaceAccessibility();

// Passes on to assistive technology what a surface tells of its painted
// items (TSurface's signals): a caption's new text, a caption taking the
// keyboard focus, the items shown or hidden with the surface. Whoever
// makes a surface calls it once for it.
void FollowSurface(TSurface& surface);

// Passes on to assistive technology the reading position of a text view
// that the keyboard moves (TTextView::CaretMoved): a screen reader reads
// the line, word or character it comes to. Whoever makes a view the
// keyboard reaches calls it once for it.
void FollowTextView(TTextView& view);

// Tells assistive technology, each time a list of entries (the chip list,
// the find's matches) takes the keyboard focus, the entry it is on, which
// then holds the focus (Qt tells only of the list): a screen reader names
// the selected entry when the focus comes back to the list. Whoever makes
// the list calls it once for it.
void FollowList(TEntryList& list);

// Tells assistive technology, when a window in which nothing takes the
// keyboard focus (the viewer) has become the active window, that its
// content, the picture it shows, holds the focus: a screen reader reads it.
void NotifyWindowContentFocused(TSurface& window);

// Tells assistive technology a short message confirming what the user just
// did on a surface, to be spoken at once: a notification that shows for
// that moment (nothing on screen corresponds to it).
void Announce(TSurface& surface, const QString& message);

// Change notices go to Qt, which passes them on only while assistive
// technology listens. A watch set here sees every notice the surfaces send,
// listened to or not; nullptr removes it.
using TAccessibleNoticeWatch = void (*)(QAccessibleEvent* event);
void SetAccessibleNoticeWatch(TAccessibleNoticeWatch watch);

}  // namespace zelvanor
