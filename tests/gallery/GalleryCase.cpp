/*
 * Keeps the gallery's pictures in one function-local static list, created on first use, so that
 * registrars in other files can fill it during static initialization in whatever order they run;
 * all() hands out a copy.
 */
#include "GalleryCase.h"

namespace {
QList<GalleryCase> &cases()
{
    static QList<GalleryCase> list;
    return list;
}
} // namespace

void GalleryCases::add(const QString &name, std::function<void(Window *window)> build)
{
    cases().append({name, std::move(build)});
}

QList<GalleryCase> GalleryCases::all()
{
    return cases();
}

GalleryCaseRegistrar::GalleryCaseRegistrar(const char *name, void (*build)(Window *window))
{
    GalleryCases::add(QString::fromUtf8(name), build);
}
