// The error type of the .docx facility: a damaged package or part, a template that
// lacks what a call needs (a style, a part), a picture that cannot be placed.
#pragma once

#include <QString>

#include <stdexcept>

namespace docx {

class Hata : public std::runtime_error {
public:
    explicit Hata(const QString& mesaj) : std::runtime_error(mesaj.toStdString()), mesaj_(mesaj) {}
    const QString& mesaj() const noexcept { return mesaj_; }

private:
    QString mesaj_;
};

}  // namespace docx
