// The window a hint shows in.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zelvanor {

// The hint window: a small bordered window, the text on one line in the
// tooltip colours. It never takes input or the activation. It belongs to
// the window whose element it describes (a window of its own all the same)
// and goes with it.
class THintWindow : public QWidget {
    Q_OBJECT

public:
    explicit THintWindow(QWidget* owner = nullptr);

    // The font of the text, and so the height of its one line: the UI font
    // until set. A hint is drawn in the font of the captions it describes.
    void SetTextFont(const QFont& font);
    const QFont& TextFont() const { return textFont_; }

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The window's size for a text in a font.
    static QSize SizeFor(const QString& text, const QFont& font);
    static QSize SizeFor(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont_;
    QString text_;
};

}  // namespace zelvanor
