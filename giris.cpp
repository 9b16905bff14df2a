// Process entry: the smoke test when "--duman" is on the command line, else the program.
#include <QString>

#include <exception>

#include "kr/hatalar.h"
#include "kr/platform/platform.h"
#include "kurulum/duman.h"
#include "velmora_kiresta.h"

int main(int argc, char** argv)
{
    const auto argumanlar = kr::platform::komut_satiri(argc, argv);
    velmora_kiresta::surec_argumanlari_ayarla(argumanlar);
    try {
        // "--duman" anywhere, exactly: the smoke test with the next argument as its report,
        // whatever it looks like; every other option is ignored and no log is opened.
        for (std::size_t i = 1; i < argumanlar.size(); ++i) {
            if (argumanlar[i] != "--duman") continue;
            if (i + 1 == argumanlar.size()) {
                kr::platform::akisa_yaz(true, "VelmoraKiresta: hata: --duman: rapor dosyasının yolu bekleniyor\n");
                return 2;
            }
            return kurulum::duman(QString::fromStdString(argumanlar[i + 1]), QString::fromStdString(argumanlar[0]));
        }
        return velmora_kiresta::main();
    } catch (const std::exception& e) {
        // What leaves main before the log and its hook exist arrives here (a log folder that
        // cannot be made, the smoke test's report that cannot be written): the standard
        // error stream is all there is.
        kr::platform::akisa_yaz(true, (kr::hata_izi(e) + QLatin1Char('\n')).toStdString());
        return 1;
    } catch (...) {
        kr::platform::akisa_yaz(true, "bilinmeyen hata\n");
        return 1;
    }
}
