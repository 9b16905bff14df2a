#include "kr/pencere/sayi_dogrulayici.h"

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

bool tam_sayi_bicimi(const QString& metin)
{
    // No sign, no exponent, no spaces: only what the box is meant for.
    for (const QChar c : metin)
        if (!rakam(c) && c != u'.' && c != u',') return false;
    const std::optional<QString> cozulen = defter::ayiraclari_coz(metin);
    return cozulen && sinirlar_icinde(*cozulen);
}

}  // namespace

SayiDogrulayici::SayiDogrulayici(QObject* ust) : QValidator(ust) {}

QValidator::State SayiDogrulayici::validate(QString& metin, int&) const
{
    if (metin.isEmpty()) return Intermediate;
    if (tam_sayi_bicimi(metin)) return Acceptable;
    // A group lacks at most three digits and a trailing mark one; only the first digit's
    // value matters to the form, so when three zeros more make no number, no typing does.
    QString uzun = metin;
    for (int i = 0; i < 3; ++i) {
        uzun += QLatin1Char('0');
        if (tam_sayi_bicimi(uzun)) return Intermediate;
    }
    return Invalid;
}

}  // namespace kr::pencere
