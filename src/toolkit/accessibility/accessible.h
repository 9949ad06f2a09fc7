// How surfaces (pages, group boxes, the viewer) appear to assistive
// technology such as screen readers. A surface is a container whose
// children are its painted captions and pictures together with its child
// widgets, in reading order: line by line from the top, left to right along
// a line. A caption is static text (a link when it opens an address) named
// by its text; a caption with a click handler offers a press action that
// runs the handler; a picture is a graphic named by its description. A text
// view (a text block on a page that takes no input) is read-only text that
// gives all of its lines, as a text box does.
#pragma once

#include <QAccessible>
#include <cstddef>

namespace zelvanor {

class TSurface;

// Makes Qt build the accessible interface of every surface and text view
// with us.
// Calling it again does nothing; the first surface made calls it.
void InstallSurfaceAccessibility();

// Tells assistive technology that a caption painted by the surface (its
// item at that index) shows a new text.
void NotifyCaptionTextChanged(TSurface& surface, std::size_t item);

// Tells assistive technology that a caption painted by the surface (its
// item at that index) has taken the keyboard focus.
void NotifyCaptionFocused(TSurface& surface, std::size_t item);

// Tells assistive technology that a surface's painted items were shown or
// hidden with it, as Qt tells it of child widgets.
void NotifyItemsShown(TSurface& surface, bool shown);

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
