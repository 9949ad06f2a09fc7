/*
 * Reads palette colours and installs the classic style, the keyboard-use watch and the palette on
 * the application. ColourOf asks the application palette on each call, so it shows whatever
 * palette was set last.
 */
#include "toolkit/look/colours.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "toolkit/look/style.h"

namespace zelvanor {

QColor ColourOf(QPalette::ColorRole role)
{
    return QApplication::palette().color(role);
}

void SetClassicLook(QApplication& app)
{
    app.setStyle(new TClassicStyle);
    WatchKeyboardUse(app);

    const QColor face(0xD4, 0xD0, 0xC8);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor black(0x00, 0x00, 0x00);
    const QColor shadow(0x80, 0x80, 0x80);
    // The nine-colour constructor fills window text, button, light, dark, mid, text, bright text,
    // base and window in that order; the lines after it set or replace further roles.
    QPalette p(black, face, white, shadow, shadow, black, white, white, face);
    p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Midlight, face);
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, black);
    p.setColor(QPalette::PlaceholderText, shadow);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, shadow);
    }
    app.setPalette(p);
}

}  // namespace zelvanor
