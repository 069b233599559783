/*
 * A push button that draws itself in paintEvent and takes its input from the View touch callbacks.
 * Its content sits in four hashes keyed by state number: the setters take the state to fill, and
 * the current... getters give what the state from state() shows. The designer properties reach the
 * same button through plain strings, a colour and a number.
 */
#pragma once

#include "platform/Image.h"
#include "platform/View.h"

#include <QFont>
#include <QHash>
#include <QMargins>

// A custom button: background image, image, title and title colour per state. A state without its own
// value shows the normal one. Pressing shows the highlighted state while the touch stays inside;
// lifting inside emits touchUpInside.
class Button : public View
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QString backgroundImageName READ backgroundImageName WRITE setBackgroundImageName)
    Q_PROPERTY(QString highlightedBackgroundImageName READ highlightedBackgroundImageName WRITE
            setHighlightedBackgroundImageName)
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize)

public:
    // The values are separate bits, so states can combine: Highlighted with Selected is 5. That is
    // no enumerator, which is why the methods take the state as an int.
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QRectF &frame, QWidget *parent = nullptr);

    // The default state lets the one-argument property write work: a title set in the designer
    // goes to Normal. The same holds for titleColor.
    void setTitle(const QString &title, int state = Normal);
    QString title(int state = Normal) const;
    void setTitleColor(const QColor &color, int state = Normal);
    QColor titleColor(int state = Normal) const;
    void setBackgroundImage(const Image &image, int state = Normal);
    Image backgroundImage(int state = Normal) const;
    void setImage(const Image &image, int state = Normal);
    Image image(int state = Normal) const;

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    void setTitleEdgeInsets(const QMargins &insets);
    void setTitleAlignment(Qt::Alignment alignment);
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsWhenHighlighted = adjusts; }
    void setAdjustsImageWhenDisabled(bool adjusts)
    {
        m_adjustsWhenDisabled = adjusts;
        update();
    }

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The state the button shows now.
    int state() const;
    // The title's size in the button's font.
    QSizeF titleSize() const;
    // The shown values, after falling back to the normal state.
    QString currentTitle() const;
    QColor currentTitleColor() const;
    Image currentBackgroundImage() const;
    Image currentImage() const;

    // Designer properties: images by bundle name.
    QString backgroundImageName() const { return m_backgroundName; }
    void setBackgroundImageName(const QString &name);
    QString highlightedBackgroundImageName() const { return m_highlightedBackgroundName; }
    void setHighlightedBackgroundImageName(const QString &name);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    // pixelSize() is a whole number, and -1 for a font sized in points. A font from
    // Font::systemFont(13.5) reads back as 14.
    qreal fontSize() const { return m_font.pixelSize(); }
    void setFontSize(qreal size);

    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

Q_SIGNALS:
    void touchDown();
    void touchUpInside();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The four hashes share the int key and differ only in value type, so one template can serve
    // them all.
    template<class T> T pick(const QHash<int, T> &values, int state) const;

    // QHash::value() gives an empty string or an invalid colour for a missing key, so a lookup
    // must test for the key to tell "not set" from "set to empty".
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    QHash<int, Image> m_backgrounds;
    QHash<int, Image> m_images;
    QFont m_font;
    QMargins m_titleInsets;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
    // Disabled has no flag here: QWidget holds the enabled state and announces a change of it
    // through changeEvent().
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    // The name getters return these strings as they stand; nothing is worked out from the image
    // hashes.
    QString m_backgroundName;
    QString m_highlightedBackgroundName;
    QString m_imageName;
};
