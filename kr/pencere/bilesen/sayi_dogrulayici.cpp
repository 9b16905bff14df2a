#include "kr/pencere/bilesen/sayi_dogrulayici.h"

#include <cmath>

#include "kr/defter.h"

namespace kr::pencere {

namespace {

bool rakam(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One to nine digits, then optionally "." and one to six digits.
bool sinirlar_icinde(const QString& s)
{
    qsizetype nokta = s.indexOf(QLatin1Char('.'));
    if (nokta < 0) nokta = s.size();
    const qsizetype kesir = s.size() - nokta - 1;
    if (nokta < 1 || nokta > 9 || kesir == 0 || kesir > 6) return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i != nokta && !rakam(s[i])) return false;
    return true;
}

// How far a text of the box's form is: not of it, of it and zero, of it and a number.
enum class Bicim { yok, sifir, sayi };

Bicim bicimi(const QString& metin)
{
    // No sign, no exponent, no spaces: only what the box is meant for.
    for (const QChar c : metin)
        if (!rakam(c) && c != u'.' && c != u',') return Bicim::yok;
    const std::optional<QString> cozulen = defter::ayiraclari_coz(metin);
    if (!cozulen || !sinirlar_icinde(*cozulen)) return Bicim::yok;
    for (const QChar c : *cozulen)
        if (c != u'0' && c != u'.') return Bicim::sayi;
    return Bicim::sifir;
}

}  // namespace

SayiDogrulayici::SayiDogrulayici(QObject* ust) : QValidator(ust) {}

QValidator::State SayiDogrulayici::validate(QString& metin, int&) const
{
    if (metin.isEmpty()) return Intermediate;
    // Zero is no amount, yet "0" and "0,0" are on the way to "0,5".
    switch (bicimi(metin)) {
        case Bicim::sayi:
            return Acceptable;
        case Bicim::sifir:
            return Intermediate;
        case Bicim::yok:
            break;
    }
    // A group lacks at most three digits and a trailing mark one; only the first digit's
    // value matters to the form, so when three zeros more make no number, no typing does.
    QString uzun = metin;
    for (int i = 0; i < 3; ++i) {
        uzun += QLatin1Char('0');
        if (bicimi(uzun) != Bicim::yok) return Intermediate;
    }
    return Invalid;
}

}  // namespace kr::pencere
