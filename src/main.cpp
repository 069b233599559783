#include <QApplication>
#include <QWidget>

// Entry point. The app shell takes over here once it exists.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 568);
    window.show();
    return app.exec();
}
