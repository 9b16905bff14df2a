#include "kr/pencere/not_kutusu.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

#include "kr/metin.h"
#include "kr/pencere/uygulama.h"

namespace kr::pencere {

namespace {

// UTF-16 units that hold at least UZUN_DIZI + 1 code points, whatever they are.
constexpr qsizetype PAY = 2 * (UZUN_DIZI + 1);

// White space that ends a line without a break of its own: the layout hangs it at the line's
// end. A no-break space binds its neighbours and is part of the run.
bool kirilabilir_bosluk(QChar c)
{
    return metin::bosluk_mu(c.unicode()) && c.decompositionTag() != QChar::NoBreak;
}

}  // namespace

bool uzun_dizi_var(QStringView yazi)
{
    if (yazi.size() <= UZUN_DIZI) return false;
    QTextBoundaryFinder sinir(QTextBoundaryFinder::Line, yazi);
    qsizetype bas = 0;
    while (bas < yazi.size()) {
        qsizetype son = sinir.toNextBoundary();
        if (son < 0) son = yazi.size();
        qsizetype dolu = son;
        while (dolu > bas && kirilabilir_bosluk(yazi[dolu - 1])) --dolu;
        // Code points never outnumber units: only a stretch of more units needs counting.
        if (dolu - bas > UZUN_DIZI && metin::uzunluk(yazi.sliced(bas, dolu - bas).toString()) > UZUN_DIZI) return true;
        bas = son;
    }
    return false;
}

NotKutusu::NotKutusu(QWidget* ust) : QPlainTextEdit(ust), _olagan(wordWrapMode())
{
    // The document reports a change before its layout takes it up, so the wrapping chosen
    // here is the one the change is laid out with.
    connect(document(), &QTextDocument::contentsChange, this,
            korumali([this](int konum, int, int eklenen) { _degisti(konum, eklenen); }));
}

void NotKutusu::yaz(const QString& metin)
{
    const bool uzun = uzun_dizi_var(metin);
    // The wrapping changes while the box holds a text that both wrappings lay out in linear
    // time: to breaking anywhere before the new text comes in, back to the ordinary
    // wrapping once the old one has gone.
    if (uzun) _kur(true);
    {
        // The box empties itself before it takes the text; neither step needs another look.
        const QScopedValueRollback<bool> yaziliyor(_yaziliyor, true);
        setPlainText(metin);
    }
    if (!uzun) _kur(false);
}

void NotKutusu::_kur(bool uzun)
{
    if (uzun == _her_yerden) return;
    _her_yerden = uzun;
    // The document lays out again at once under the new wrapping.
    setWordWrapMode(uzun ? QTextOption::WrapAnywhere : _olagan);
}

void NotKutusu::_degisti(int konum, int eklenen)
{
    if (_yaziliyor) return;
    const QTextDocument* belge = document();
    const bool tumu = konum == 0 && eklenen >= belge->characterCount() - 1;
    if (!tumu && _her_yerden) return;
    // A long run that an edit makes holds the changed stretch, or the point at which a
    // removal joined two runs; in each block the change touches, the part within PAY of it tells.
    const int son = konum + eklenen;
    bool uzun = false;
    for (QTextBlock b = belge->findBlock(konum); b.isValid() && b.position() <= son && !uzun; b = b.next()) {
        const QString satir = b.text();
        const qsizetype bas = tumu ? 0 : std::max<qsizetype>(0, konum - b.position() - PAY);
        const qsizetype bit = tumu ? satir.size() : std::min<qsizetype>(satir.size(), son - b.position() + PAY);
        uzun = uzun_dizi_var(QStringView(satir).sliced(bas, bit - bas));
    }
    _kur(uzun);
}

void not_yaz(QPlainTextEdit* kutu, const QString& metin)
{
    if (auto* n = qobject_cast<NotKutusu*>(kutu))
        n->yaz(metin);
    else
        kutu->setPlainText(metin);
}

QString not_metni(const QPlainTextEdit* kutu)
{
    QString s = kutu->document()->toRawText();
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s;
}

}  // namespace kr::pencere
