// The floor of start-up: a plain Qt Widgets window of the phone's size showing one line of Chinese
// text in the app's font, ending at its first paint. It links Qt Widgets only, as a bare program does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QLabel *>(watched))
            QTimer::singleShot(0, qApp, [] {
                std::fflush(stdout);
                _exit(0);
            });
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint first;
    app.installEventFilter(&first);
    QWidget window;
    window.resize(320, 568);
    QLabel line(QStringLiteral("我的净化器"), &window);
    // The app's families, in its order, at its title size.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(17);
    line.setFont(font);
    line.setGeometry(0, 20, 320, 44);
    window.show();
    return app.exec();
}
