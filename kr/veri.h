// The program's data folder (<exe dir>/kr/veri) and the one seam through which tests
// point every reader at fixtures and reset the shared instances made on first use.
#pragma once

#include <QString>

#include <functional>

namespace kr::veri {

// The data folder: "<exe dir>/kr/veri", or the folder a test set.
QString klasor();
// The draft-template folder inside it.
QString taslak_klasoru();
// Points the data folder elsewhere (empty: back to the default) and resets every shared
// instance, so that the next `ortak` reads from the new place. For tests.
void klasor_ayarla(const QString& yeni);
// Forgets every shared instance made on first use.
void sifirla();
// A module registers how to forget its shared instance; `sifirla` calls them all.
void sifirlayici_ekle(std::function<void()> sifirlayici);

}  // namespace kr::veri
