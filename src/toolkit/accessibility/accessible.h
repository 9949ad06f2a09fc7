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

// Makes Qt build the accessible interface of every surface, text view and
// the page control's tab row with us: once, at start-up, before any window
// is made. Calling it again does nothing.
void InstallSurfaceAccessibility();

// Passes on to assistive technology what a surface tells of its painted
// items (TSurface's signals): a caption's new text, a caption taking the
// keyboard focus, the items shown or hidden with the surface. Whoever
// makes a surface calls it once for it.
void FollowSurface(TSurface& surface);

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
