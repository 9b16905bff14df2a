// Application start-up: the option parser, the daily log and the uncaught-error hook,
// the Qt application with its name, icon and Turkish catalogue, the notebook and the
// main window, in that order.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QApplication;

namespace velmora_kiresta {

struct Secenekler {
    QString defter;
    bool ekran_disi = false;
    QString ekran_goruntusu;
    int sayfa = 0;
    bool cik = false;
};

// The parser's outcome: options to run with, or an exit code with text for the
// standard output (help) or the standard error stream (usage and error).
struct Ayristirma {
    std::optional<Secenekler> secenekler;
    int cikis = 0;
    QString cikti;
    QString hata;
};

Ayristirma secenekleri_ayristir(const QStringList& argumanlar, const QString& program_adi);

// The process's arguments (program path first), recorded by the entry point.
void surec_argumanlari_ayarla(std::vector<std::string> argumanlar);

// Runs the program; `argv` without the program path, the process's arguments when absent.
int main(std::optional<QStringList> argv = std::nullopt);

// Installs Qt's own Turkish catalogue on the application; false when it is missing.
bool turkce_kur(QApplication& uygulama);

}  // namespace velmora_kiresta
