// The plain-text box of an idea's note. Qt's line breaker, filling each line, measures the
// whole rest of a run that offers it no place to break (a pasted hash, a line of digits)
// before it breaks the run anywhere, so such a run lays out in quadratic time: seconds for a
// few hundred thousand characters. While the note holds a run longer than UZUN_DIZI, the
// box's document lays out each line that starts inside such a run breaking it anywhere from
// the start, which is what the ordinary wrapping ends up with after measuring, and every
// other line at word boundaries as before: the lines are the same, in linear time. The text
// itself is never changed.
#pragma once

#include <QPlainTextEdit>
#include <QStringView>
#include <QTextOption>

namespace kr::pencere {

class NotDuzeni;

// Code points of a run without a line-break opportunity above which the note box lays its
// lines out itself. Runs up to this length cost the ordinary wrapping little (a run of n
// code points costs about n × n / line length steps), and no word or address a user
// types comes near it.
inline constexpr qsizetype UZUN_DIZI = 1000;

// Whether `metin` holds more than UZUN_DIZI code points in a row at which Qt's layout may
// not break a line: white space that does not bind its neighbours, after which a line may
// always end, ends a run and is no part of it.
bool uzun_dizi_var(QStringView metin);

class NotKutusu : public QPlainTextEdit {
    Q_OBJECT
public:
    // Tab and Shift+Tab move the focus on, as in a one-line box, and never go into the note.
    explicit NotKutusu(QWidget* ust = nullptr);

    // setPlainText with the layout chosen from `metin` beforehand, so that neither the old
    // text nor the new one is ever laid out in a way that is quadratic for it.
    void yaz(const QString& metin);

private:
    // Before the box lays out a change: a text put in whole (setPlainText, clear, a
    // replacement of everything) chooses the layout afresh; an edit only switches to the
    // box's own when it makes a long run, and the box keeps that until the text is put in
    // whole again, so that a keystroke in a note of words never rescans the whole note.
    void _degisti(int konum, int eklenen);
    void _kur(bool uzun);

    QTextOption::WrapMode _olagan;
    // Its `kendi` holds while the note has a long run.
    NotDuzeni* _duzen;
    bool _yaziliyor = false;
};

// Fills a note box: NotKutusu::yaz for a note box, setPlainText for any other box.
void not_yaz(QPlainTextEdit* kutu, const QString& metin);
// The text of a box as it shows it: its lines joined with line feeds, every other character
// as it stands. toPlainText would also make no-break spaces blanks and U+2028 line feeds,
// so that an edit anywhere in a note would change them all.
QString not_metni(const QPlainTextEdit* kutu);

}  // namespace kr::pencere
