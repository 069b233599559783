#pragma once

#include "platform/Image.h"

#include <QFont>
#include <QHash>
#include <QObject>

// One item of a tab bar: title, image and selected image, the title font per state, a tag.
class TabBarItem : public QObject
{
    Q_OBJECT

public:
    enum State { Normal = 0, Selected = 4 };

    TabBarItem(const QString &title, const Image &image, int tag = 0, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Image image() const { return m_image; }
    Image selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const Image &image);
    int tag() const { return m_tag; }
    void setTitleFont(const QFont &font, State state);
    // The font for that state; the normal one when the state has none of its own.
    QFont titleFont(State state) const;

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    Image m_image;
    Image m_selectedImage;
    int m_tag;
    QHash<int, QFont> m_fonts;
};
