// Process entry: the smoke test when "--duman" is on the command line, else the program.
#include <QString>

#include <exception>

#include "kr/hatalar.h"
#include "kr/platform/platform.h"
#include "velmora_kiresta.h"

int main(int argc, char** argv)
{
    velmora_kiresta::surec_argumanlari_ayarla(kr::platform::komut_satiri(argc, argv));
    try {
        return velmora_kiresta::main();
    } catch (const std::exception& e) {
        // Only what leaves main before the log and its hook exist arrives here (a log
        // folder that cannot be made): the standard error stream is all there is.
        kr::platform::akisa_yaz(true, (kr::hata_izi(e) + QLatin1Char('\n')).toStdString());
        return 1;
    } catch (...) {
        kr::platform::akisa_yaz(true, "bilinmeyen hata\n");
        return 1;
    }
}
