#include "kr/pencere/bilesen/not_kutusu.h"

#include <QFontMetrics>
#include <QPlainTextDocumentLayout>
#include <QScopedValueRollback>
#include <QtMath>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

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

// Calls `bulunca(bas, son)` for each stretch [bas, son) of more than UZUN_DIZI UTF-16 units
// at which Qt's layout may not break a line, in order, until it answers true. The layout
// breaks where the line breaker allows it and after any white space that does not bind its
// neighbours, even where the line breaker does not (between two digits, for one).
template <class F>
bool dizileri_gez(QStringView yazi, F&& bulunca)
{
    if (yazi.size() <= UZUN_DIZI) return false;
    QTextBoundaryFinder sinir(QTextBoundaryFinder::Line, yazi);
    qsizetype bas = 0;
    while (bas < yazi.size()) {
        qsizetype son = sinir.toNextBoundary();
        if (son < 0) son = yazi.size();
        for (qsizetype i = bas; i <= son; ++i) {
            if (i < son && !kirilabilir_bosluk(yazi[i])) continue;
            if (i - bas > UZUN_DIZI && bulunca(bas, i)) return true;
            bas = i + 1;
        }
        bas = son;
    }
    return false;
}

}  // namespace

bool uzun_dizi_var(QStringView yazi)
{
    // Code points never outnumber units: only a stretch of more units needs counting.
    return dizileri_gez(yazi, [&](qsizetype bas, qsizetype son) {
        return metin::uzunluk(yazi.sliced(bas, son - bas).toString()) > UZUN_DIZI;
    });
}

// The note box's document layout. While `kendi` holds, the box's wrapping is WrapAnywhere,
// which keeps whatever Qt's plain-text layout might still lay out itself linear, and every
// block is laid out here with the ordinary wrapping, line by line: a line that starts more
// than UZUN_DIZI units before the end of a long run starts breaking anywhere, which is where
// the ordinary wrapping ends up after measuring the rest of the run. Should that line reach
// past the run, the rest of the run fits on it and the ordinary wrapping lays the line out
// in the time of the line alone. So the lines come out as the ordinary wrapping makes them.
class NotDuzeni : public QPlainTextDocumentLayout {
public:
    NotDuzeni(QTextDocument* belge, const QWidget* gorunum, QTextOption::WrapMode olagan)
        : QPlainTextDocumentLayout(belge), _gorunum(gorunum), _olagan(olagan)
    {
    }

    bool kendi = false;

    QRectF blockBoundingRect(const QTextBlock& blok) const override
    {
        // Whatever asks for a block's place first has it laid out: here before Qt does.
        auto* ben = const_cast<NotDuzeni*>(this);
        if (kendi && blok.isValid() && blok.layout()->lineCount() == 0 && ben->_diz(blok)) ben->_sonra_bildir();
        return QPlainTextDocumentLayout::blockBoundingRect(blok);
    }

protected:
    void documentChanged(int konum, int silinen, int eklenen) override
    {
        const QTextDocument* belge = document();
        const QTextBlock blok = belge->findBlock(konum);
        if (kendi && blok.isValid() && belge->blockCount() == _bloklar &&
            blok == belge->findBlock(std::max(0, konum + silinen + eklenen - 1))) {
            // A change within one block: Qt's layout lays the block out at once and repaints
            // it, or everything when its height changed (more or fewer lines, or a line of
            // another height, as with a fallback font), since the blocks below then move.
            const qreal onceki_boy = blockBoundingRect(blok).height();
            const bool satirlar_degisti = _diz(blok);
            if (!satirlar_degisti && blockBoundingRect(blok).height() == onceki_boy) {
                emit updateBlock(blok);
            } else {
                emit documentSizeChanged(documentSize());
                emit update(QRectF(0., -belge->documentMargin(), 1000000000., 1000000000.));
            }
            return;
        }
        // Wider changes leave the blocks to be laid out when asked for.
        QPlainTextDocumentLayout::documentChanged(konum, silinen, eklenen);
        _bloklar = belge->blockCount();
    }

private:
    // The steps of Qt's own layout of a block, with the wrapping chosen for each line;
    // whether the block now has more or fewer lines.
    bool _diz(const QTextBlock& blok)
    {
        const QTextDocument* belge = document();
        const qreal kenar = belge->documentMargin();
        QTextOption secenek = belge->defaultTextOption();
        // The width the box gives its layout.
        qreal genislik = _gorunum->width();
        if (genislik <= 0) genislik = qreal(INT_MAX);
        genislik -= 2 * kenar;
        if (secenek.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            genislik -= QFontMetrics(blok.charFormat().font()).horizontalAdvance(QChar(0x21B5));

        std::vector<std::pair<int, int>> diziler;
        dizileri_gez(blok.text(), [&](qsizetype bas, qsizetype son) {
            diziler.emplace_back(int(bas), int(son));
            return false;
        });

        QTextLayout* tl = blok.layout();
        tl->beginLayout();
        qreal yukseklik = 0;
        std::size_t d = 0;
        for (;;) {
            QTextLine satir = tl->createLine();
            if (!satir.isValid()) break;
            const int bas = satir.textStart();
            while (d < diziler.size() && diziler[d].second - bas <= UZUN_DIZI) ++d;
            const bool her_yerden = d < diziler.size() && diziler[d].first <= bas;
            secenek.setWrapMode(her_yerden ? QTextOption::WrapAnywhere : _olagan);
            tl->setTextOption(secenek);
            satir.setLeadingIncluded(true);
            satir.setLineWidth(genislik);
            if (her_yerden && satir.textStart() + satir.textLength() > diziler[d].second) {
                secenek.setWrapMode(_olagan);
                tl->setTextOption(secenek);
                satir.setLineWidth(genislik);
            }
            satir.setPosition(QPointF(kenar, yukseklik));
            yukseklik += satir.height();
            if (satir.leading() < 0) yukseklik += qCeil(satir.leading());
        }
        tl->endLayout();
        secenek.setWrapMode(_olagan);
        tl->setTextOption(secenek);
        const int onceki = blok.lineCount();
        QTextBlock(blok).setLineCount(blok.isVisible() ? tl->lineCount() : 0);
        return blok.lineCount() != onceki;
    }

    // Tells the box of lines that came or went once it is back in its event loop: a block's
    // place may be asked for while the box measures its scroll bar.
    void _sonra_bildir()
    {
        if (_bekleyen) return;
        _bekleyen = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _bekleyen = false;
                emit documentSizeChanged(documentSize());
            },
            Qt::QueuedConnection);
    }

    const QWidget* _gorunum;
    const QTextOption::WrapMode _olagan;
    // The block count Qt's layout last saw.
    int _bloklar = 1;
    bool _bekleyen = false;
};

NotKutusu::NotKutusu(QWidget* ust) : QPlainTextEdit(ust), _olagan(wordWrapMode())
{
    setTabChangesFocus(true);
    // A document of the box's own for its layout, set up as the box sets up the one it makes.
    auto* belge = new QTextDocument(this);
    _duzen = new NotDuzeni(belge, viewport(), _olagan);
    belge->setDocumentLayout(_duzen);
    belge->setTextWidth(-1);
    _duzen->setPaintDevice(viewport());
    belge->setDefaultFont(font());
    setDocument(belge);
    // The document reports a change before its layout takes it up, so the wrapping chosen
    // here is the one the change is laid out with.
    connect(document(), &QTextDocument::contentsChange, this,
            korumali([this](int konum, int, int eklenen) { _degisti(konum, eklenen); }));
}

void NotKutusu::yaz(const QString& metin)
{
    const bool uzun = uzun_dizi_var(metin);
    // The layout changes while the box holds a text that both layouts lay out in linear
    // time: to the box's own before the new text comes in, back to Qt's once the old one has
    // gone.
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
    if (uzun == _duzen->kendi) return;
    _duzen->kendi = uzun;
    // The document lays out again at once under the new wrapping.
    setWordWrapMode(uzun ? QTextOption::WrapAnywhere : _olagan);
}

void NotKutusu::_degisti(int konum, int eklenen)
{
    if (_yaziliyor) return;
    const QTextDocument* belge = document();
    const bool tumu = konum == 0 && eklenen >= belge->characterCount() - 1;
    if (!tumu && _duzen->kendi) return;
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
