// Error types shared by the modules. Every error carries a Turkish message meant for
// the user and a short kind name; the reader kinds (file, format, missing key) are
// caught separately by the callers. Module errors derive from Hata in their headers.
#pragma once

#include <QString>

#include <exception>
#include <string>
#include <system_error>
#include <vector>

namespace kr {

class Hata : public std::exception {
public:
    explicit Hata(QString mesaj);
    ~Hata() override;

    const QString& mesaj() const noexcept { return _mesaj; }
    // The kind's given name, as the log shows it ("DefterHatasi", "BicimHatasi", ...).
    virtual QString tur() const { return QStringLiteral("Hata"); }
    const char* what() const noexcept override { return _utf8.c_str(); }
    // Return addresses captured where the error was made; empty where the platform has none.
    const std::vector<void*>& yigin() const noexcept { return _yigin; }

private:
    QString _mesaj;
    std::string _utf8;
    std::vector<void*> _yigin;
};

// A failure that the operating system reports for a file, folder, registry or process
// operation; the message holds the system's text.
class DosyaHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("DosyaHatasi"); }
};

// Bytes that are not UTF-8, text that is not JSON, a value of the wrong form or format version.
class BicimHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("BicimHatasi"); }
};

// A required member absent from a JSON object, or a look-up that finds nothing.
class AnahtarHatasi : public Hata {
public:
    using Hata::Hata;
    QString tur() const override { return QStringLiteral("AnahtarHatasi"); }
};

// A file error for `yol` with the system's message for `kod`, in the form
// "<system message>: '<path>'". An int is a code of the platform (errno, Win32); an
// error_code may also be of the generic (errno) category, as std::filesystem gives on
// some toolchains, and is described accordingly.
DosyaHatasi dosya_hatasi(int kod, const QString& yol);
DosyaHatasi dosya_hatasi(const std::error_code& kod, const QString& yol);
DosyaHatasi dosya_hatasi(const QString& sistem_mesaji, const QString& yol);

// The kind name of any caught error: Hata::tur() for ours, otherwise the type's own name
// without its namespaces ("logic_error" for std::logic_error).
QString hata_turu(const std::exception& e);
// The message of any caught error (Hata::mesaj() for ours, what() as UTF-8 otherwise).
QString hata_mesaji(const std::exception& e);
// The trace text of a caught error: the stack where it was made (where known), ending
// with "<type>: <message>"; an outside error's type is named in full ("std::logic_error").
QString hata_izi(const std::exception& e);

}  // namespace kr
