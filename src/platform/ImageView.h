#pragma once

#include "platform/Image.h"
#include "platform/View.h"

#include <QList>
#include <QPointer>

class QTimer;

// A picture view: the image (or the highlighted image while highlighted), stretched to the frame
// unless a content mode says otherwise; a frame animation runs the animation images over the
// animation duration, `animationRepeatCount` times (0: until stopped).
class ImageView : public View
{
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
    Q_PROPERTY(QString highlightedImageName READ highlightedImageName WRITE setHighlightedImageName)

public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const Image &image, QWidget *parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    Image highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    // What is drawn now (an animation frame, the highlighted or the plain image).
    Image shownImage() const;

    QList<Image> animationImages() const { return m_frames; }
    void setAnimationImages(const QList<Image> &frames);
    double animationDuration() const { return m_duration; }
    // Seconds for one pass; 0 means 1/30 s per frame.
    void setAnimationDuration(double seconds) { m_duration = seconds; }
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // Sets the frame's size to the image's.
    void sizeToFit();

    QString imageName() const { return m_image.name(); }
    void setImageName(const QString &name);
    QString highlightedImageName() const { return m_highlightedImage.name(); }
    void setHighlightedImageName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void nextFrame();

    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QList<Image> m_frames;
    double m_duration = 0;
    int m_repeatCount = 0;
    QTimer *m_timer = nullptr;
    int m_frame = -1;
    int m_passes = 0;
};
