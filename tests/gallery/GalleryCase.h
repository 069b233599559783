#pragma once

#include <QList>
#include <QString>
#include <functional>

class Window;

// A named picture for the gallery: a function that builds a screen in a given state in the window.
// It runs once per screen profile, in a fresh window that is already on screen.
struct GalleryCase
{
    QString name;
    std::function<void(Window *window)> build;
};

class GalleryCases
{
public:
    static void add(const QString &name, std::function<void(Window *window)> build);
    static QList<GalleryCase> all();
};

struct GalleryCaseRegistrar
{
    GalleryCaseRegistrar(const char *name, void (*build)(Window *window));
};

#define GALLERY_CONCAT_INNER(a, b) a##b
#define GALLERY_CONCAT(a, b) GALLERY_CONCAT_INNER(a, b)

// In a file under tests/gallery/cases/:
//     GALLERY_CASE("device_list_editing") { window->setRootViewController(...); }
#define GALLERY_CASE(name)                                                                                   \
    static void GALLERY_CONCAT(galleryCase_, __LINE__)(Window * window);                                     \
    static const GalleryCaseRegistrar GALLERY_CONCAT(galleryRegistrar_, __LINE__)(                           \
        name, &GALLERY_CONCAT(galleryCase_, __LINE__));                                                      \
    static void GALLERY_CONCAT(galleryCase_, __LINE__)(Window * window)
