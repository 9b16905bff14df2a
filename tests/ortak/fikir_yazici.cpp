// A second writer of the notebook for the tests, in a process of its own, as a second running
// copy of the program would be:
//   kr_fikir_yazici kilitle <kök>
//       takes the notebook's lock, prints "kilitli" and holds it until it is killed;
//   kr_fikir_yazici tekrar <kök> <dosya>
//       takes the notebook's lock, prints "kilitli"; once a line comes on its input lets it
//       go and wants it again at once, as a writer saving back to back does; with it held
//       again appends "A" to <dosya>, prints "aldi" and ends;
//   kr_fikir_yazici cevapla <kök> <kimlik> <soru> <cevap> <bekleme ms>
//       reads the idea, prints "okundu", and once a line comes on its input sets the answer
//       and saves it as the card does, its lock waited for <bekleme ms> at most;
//   kr_fikir_yazici ayarla <kök> <kimlik> <üye> <JSON>
//       reads the idea, sets the member (a "/" in it: a member of a member, "ihtiyac/sorun")
//       to the JSON value and saves it as the card does;
//   kr_fikir_yazici kaydet <kök> <kimlik> <soru> <öteki soru> <sayı> <bekleme ms>
//       once a line comes on its input, saves the answers "1" to "<sayı>" back to back, as
//       the card saves, its lock waited for <bekleme ms> at most; prints for each save that
//       landed "<n> <the other question's answer in the file then, or ->", then
//       "kaydedildi <n>" with the number of saves that landed, and each failure on stderr.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/kilit.h"
#include "kr/hatalar.h"

int main(int argc, char** argv)
{
    QCoreApplication uyg(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    try {
        if (a.size() == 3 && a[1] == QLatin1String("kilitle")) {
            const kr::kilit::Kilit kilit(kr::dosya::birlestir(a[2], kr::defter::KILIT_DOSYASI),
                                         std::chrono::seconds(10));
            std::puts("kilitli");
            std::fflush(stdout);
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        if (a.size() == 4 && a[1] == QLatin1String("tekrar")) {
            const QString yol = kr::dosya::birlestir(a[2], kr::defter::KILIT_DOSYASI);
            auto kilit = std::make_unique<kr::kilit::Kilit>(yol, std::chrono::seconds(10));
            std::puts("kilitli");
            std::fflush(stdout);
            std::string satir;
            std::getline(std::cin, satir);
            kilit.reset();
            kilit = std::make_unique<kr::kilit::Kilit>(yol, std::chrono::hours(1));
            QFile f(a[3]);
            if (!f.open(QIODevice::Append) || f.write("A") != 1) return 4;
            f.close();
            std::puts("aldi");
            return 0;
        }
        if (a.size() == 7 && a[1] == QLatin1String("cevapla")) {
            kr::defter::Defter df(a[2]);
            std::optional<kr::defter::Fikir> f = df.getir(a[3]);
            if (!f) return 3;
            const kr::json::Deger okunan = f->veri.deger();
            df.kilit_bekleme = std::chrono::milliseconds(a[6].toInt());
            std::puts("okundu");
            std::fflush(stdout);
            std::string satir;
            std::getline(std::cin, satir);
            f->cevap_ayarla(a[4], a[5]);
            (void)df.guncelle(*f, okunan);
            return 0;
        }
        if (a.size() == 6 && a[1] == QLatin1String("ayarla")) {
            kr::defter::Defter df(a[2]);
            std::optional<kr::defter::Fikir> f = df.getir(a[3]);
            if (!f) return 3;
            const kr::json::Deger okunan = f->veri.deger();
            const QStringList yol = a[4].split(QLatin1Char('/'));
            kr::json::Deger* hedef = &f->veri.deger();
            for (const QString& ad : yol) hedef = &(*hedef)[kr::json::u8(ad)];
            *hedef = kr::json::coz(a[5].toStdString());
            (void)df.guncelle(*f, okunan);
            return 0;
        }
        if (a.size() == 8 && a[1] == QLatin1String("kaydet")) {
            kr::defter::Defter df(a[2]);
            df.kilit_bekleme = std::chrono::milliseconds(a[7].toInt());
            std::string satir;
            std::getline(std::cin, satir);
            const int sayi = a[6].toInt();
            int kaydedilen = 0;
            std::optional<kr::defter::Fikir> f = df.getir(a[3]);
            if (!f) return 3;
            for (int i = 1; i <= sayi; ++i) {
                try {
                    // The record the last save left is the next one's base, as on the card.
                    const kr::json::Deger okunan = f->veri.deger();
                    f->cevap_ayarla(a[4], QString::number(i));
                    (void)df.guncelle(*f, okunan);
                    ++kaydedilen;
                    // The other writer's progress as this save found it in the file.
                    const kr::json::Deger ihtiyac = f->ihtiyac();
                    const auto oteki = ihtiyac.find(a[5].toStdString());
                    std::printf("%d %s\n", i,
                                oteki != ihtiyac.end() && oteki->is_string() ? oteki->get<std::string>().c_str() : "-");
                } catch (const kr::Hata& e) {
                    std::fprintf(stderr, "%d: %s\n", i, e.mesaj().toUtf8().constData());
                }
            }
            std::printf("kaydedildi %d\n", kaydedilen);
            return 0;
        }
    } catch (const kr::Hata& e) {
        std::fprintf(stderr, "%s\n", e.mesaj().toUtf8().constData());
        return 1;
    }
    std::fputs(
        "kullanım: kilitle <kök> | tekrar <kök> <dosya> | cevapla <kök> <kimlik> <soru> <cevap> <bekleme ms> | ayarla "
        "<kök> <kimlik> "
        "<üye> <JSON> | kaydet <kök> <kimlik> <soru> <öteki soru> <sayı> <bekleme ms>\n",
        stderr);
    return 2;
}
