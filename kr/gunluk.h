// The daily diagnostic log: one UTF-8 file a day in the per-user folder, appended by
// every run of that day and pruned after SAKLA_GUN days. The window reports through
// bilgi/uyari/hata/seyrek; start-up opens and closes it and routes uncaught errors to
// beklenmeyen. An idea's content never goes into a line, only its folder name.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace kr::gunluk {

inline constexpr int SAKLA_GUN = 30;
inline constexpr double SEYREK_SN = 60.0;

// The local clock the log reads (time of day, today's date); tests replace it.
extern std::function<QDateTime()> saat;

QString klasor();
QString dosya_yolu(std::optional<QDate> gun = std::nullopt);
QString kur();
void kapat();
bool acik();

void bilgi(const QString& olay, const QString& ayrinti = {});
void uyari(const QString& olay, const QString& ayrinti = {});
void hata(const QString& olay, const std::exception* ex = nullptr, const QString& ayrinti = {});
bool seyrek(const QString& olay, const QString& ayrinti = {}, double aralik = SEYREK_SN,
            std::optional<double> simdi = std::nullopt);
// The same as a warning (a fault that repeats, such as an unreadable idea file met by every
// scan); it shares seyrek's table.
bool seyrek_uyari(const QString& olay, const QString& ayrinti = {}, double aralik = SEYREK_SN,
                  std::optional<double> simdi = std::nullopt);

// Records an error that nothing caught: its kind, message and trace text.
QString beklenmeyen(const QString& tur, const QString& deger, const QString& iz);
// The same for a caught exception of any type (the uncaught-error hook calls this).
QString beklenmeyen(std::exception_ptr hata);

QString _satir(const QString& olay, const QString& ayrinti);

}  // namespace kr::gunluk
