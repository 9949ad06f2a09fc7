// The catalogue as the suites look it up: the positions of the pages they
// turn to, pages and elements by name, and the names the page data gives
// handlers and colours.
#pragma once

#include <span>
#include <string_view>

#include "app/catalogue/catalogue.h"

namespace zelvanor::testing {

inline constexpr int kEmif10_1k = 2;  // TabSheet3, takes no input
inline constexpr int kTk65600b = 8;   // TabSheet9, its text blocks take input
inline constexpr int kEmif07 = 9;     // TabSheet10
inline constexpr int kAbout = 10;     // TabSheet100

// The page with the given Name ("TabSheet1" ... "TabSheet100"), or none.
inline const TCataloguePage* PageByName(std::string_view name)
{
    for (const TCataloguePage& page : Catalogue())
        if (page.Name == name)
            return &page;
    return nullptr;
}

// The list position of a page record, or -1 for a record not in the catalogue.
inline int PagePosition(const TCataloguePage* page)
{
    for (int i = 0; i < kPageCount; ++i)
        if (page == PageAt(i))
            return i;
    return -1;
}

// An element of the main window by Name, searched through every page and
// group box, or none.
inline const TPageElement* ElementByName(std::string_view name, std::span<const TPageElement> elements)
{
    for (const TPageElement& e : elements) {
        if (e.Name == name)
            return &e;
        if (const TPageElement* child = ElementByName(name, e.Children))
            return child;
    }
    return nullptr;
}

inline const TPageElement* ElementByName(std::string_view name)
{
    for (const TCataloguePage& page : Catalogue())
        if (const TPageElement* e = ElementByName(name, page.Elements))
            return e;
    return nullptr;
}

// A handler's name as the page data spells it ("Label_wmrClick"); empty
// for None.
inline std::string_view HandlerName(THandler handler)
{
    switch (handler) {
    case THandler::None: return {};
    case THandler::Button1Click: return "Button1Click";
    case THandler::Label56Click: return "Label56Click";
    case THandler::Label59Click: return "Label59Click";
    case THandler::Label_sms2wmrClick: return "Label_sms2wmrClick";
    case THandler::Label_wmrClick: return "Label_wmrClick";
    case THandler::Label_wmzClick: return "Label_wmzClick";
    }
    return {};
}

// A colour's name as the page data spells it ("clWindowText").
inline std::string_view ColourName(TColour colour)
{
    switch (colour) {
    case TColour::clWindowText: return "clWindowText";
    case TColour::clGreen: return "clGreen";
    case TColour::clMaroon: return "clMaroon";
    case TColour::clLime: return "clLime";
    case TColour::clBlue: return "clBlue";
    case TColour::clBtnFace: return "clBtnFace";
    case TColour::clWindow: return "clWindow";
    case TColour::clHotLight: return "clHotLight";
    case TColour::clBtnHighlight: return "clBtnHighlight";
    case TColour::clBtnShadow: return "clBtnShadow";
    case TColour::clInfoBk: return "clInfoBk";
    case TColour::clInfoText: return "clInfoText";
    }
    return {};
}

}  // namespace zelvanor::testing
