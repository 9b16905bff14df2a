// The date and time texts the program writes and reads: ISO dates in file names and
// JSON files, local times to the second (with the UTC offset for the handover files),
// and the day.month.year form shown to the user. Digits are ASCII whatever the locale.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kr::zaman {

// 2026-11-10
QString tarih(const QDate& gun);
// 14:03:27
QString saat(const QTime& an);
// 2026-11-10T14:03:27
QString an(const QDateTime& an);
// 2026-11-10T14:03:27+03:00 (UTC is +00:00, never "Z")
QString an_farkli(const QDateTime& an);
// 10.11.2026
QString gosterilen(const QDate& gun);
// The date of a text that is exactly year-month-day with ASCII digits (years 1 to 9999)
// and names a day the calendar has; none otherwise.
std::optional<QDate> tarih_oku(QStringView metin);

}  // namespace kr::zaman
