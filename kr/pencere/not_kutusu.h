// The plain-text box of an idea's note. Qt's line breaker, filling each line, measures the
// whole rest of a run that offers it no place to break (a pasted hash, a line of digits)
// before it breaks the run anywhere, so such a run lays out in quadratic time: seconds for a
// few hundred thousand characters. While the note holds a run longer than UZUN_DIZI, the box
// breaks its lines anywhere, which lays out in linear time; otherwise it keeps its ordinary
// wrapping at word boundaries. The text itself is never changed.
#pragma once

#include <QPlainTextEdit>
#include <QStringView>
#include <QTextOption>

namespace kr::pencere {

// Code points of a run without a line-break opportunity above which the note box breaks
// lines anywhere. Runs up to this length cost the ordinary wrapping little (a run of n
// code points costs about n × n / line length steps), and no word or address a user
// types comes near it.
inline constexpr qsizetype UZUN_DIZI = 1000;

// Whether `metin` holds more than UZUN_DIZI code points in a row at which Qt's line breaker
// may not break a line; white space, which a line may always end in, does not count.
bool uzun_dizi_var(QStringView metin);

class NotKutusu : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotKutusu(QWidget* ust = nullptr);

    // setPlainText with the wrapping chosen from `metin` beforehand, so that neither the old
    // text nor the new one is ever laid out under a wrapping that is quadratic for it.
    void yaz(const QString& metin);

private:
    // Before the box lays out a change: a text put in whole (setPlainText, clear, a
    // replacement of everything) chooses the wrapping afresh; an edit only switches to
    // breaking anywhere when it makes a long run, and the box keeps that until the text is
    // put in whole again, so that a keystroke never rescans the whole note.
    void _degisti(int konum, int eklenen);
    void _kur(bool uzun);

    QTextOption::WrapMode _olagan;
    bool _her_yerden = false;
    bool _yaziliyor = false;
};

// Fills a note box: NotKutusu::yaz for a note box, setPlainText for any other box.
void not_yaz(QPlainTextEdit* kutu, const QString& metin);
// The text of a box as it shows it: its lines joined with line feeds, every other character
// as it stands. toPlainText would also make no-break spaces blanks and U+2028 line feeds,
// so that an edit anywhere in a note would change them all.
QString not_metni(const QPlainTextEdit* kutu);

}  // namespace kr::pencere
