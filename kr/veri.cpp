#include "kr/veri.h"

#include <QDir>
#include <QString>

#include <vector>

#include "kr/dosya.h"
#include "kr/platform/platform.h"

namespace kr::veri {

namespace {

QString& ayarlanan()
{
    static QString yer;
    return yer;
}

std::vector<std::function<void()>>& sifirlayicilar()
{
    static std::vector<std::function<void()>> liste;
    return liste;
}

}  // namespace

QString klasor()
{
    if (!ayarlanan().isEmpty()) return ayarlanan();
    // The executable's folder comes from the platform, not from QCoreApplication, since
    // the readers may run before any Qt application exists.
    return QDir(dosya::qyol(platform::program_klasoru())).filePath(QStringLiteral("kr/veri"));
}

QString taslak_klasoru()
{
    return QDir(klasor()).filePath(QStringLiteral("taslaklar"));
}

void klasor_ayarla(const QString& yeni)
{
    ayarlanan() = yeni;
    sifirla();
}

void sifirla()
{
    for (const auto& s : sifirlayicilar()) s();
}

void sifirlayici_ekle(std::function<void()> sifirlayici)
{
    sifirlayicilar().push_back(std::move(sifirlayici));
}

}  // namespace kr::veri
