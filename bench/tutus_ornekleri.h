// What the hold checks work on, made the same way by the hold bench (in its own window) and
// by kr_tutus_ornegi for the real program's check (scripts/tutus_sinamasi.py).
#pragma once

#include <QImage>
#include <QString>

#include "kr/json.h"

namespace kr::defter {
class Defter;
}

namespace bench {

// The members a sibling program puts into the large idea's file (about 7 MB in all).
inline constexpr int UYE_SAYISI = 200'000;

// The value of the sibling program's member "kardes_<i>": by turns a number, a text, a
// fraction and a small object.
kr::json::Deger kardes_degeri(int i);

// A new idea "Kardeş programın doldurduğu fikir" in `df` whose file a sibling program filled
// with UYE_SAYISI members of its own (numbers, texts, small objects); its folder name. With
// `degisme`, that is its change time.
QString buyuk_fikir_ekle(kr::defter::Defter& df, const QString& degisme = {});

// A new idea "Dolu ürün klasörü <adet>" at the stage that lists the products, whose web
// product's folder holds `adet` files; its folder name, and the product folder's path in
// `klasor`. With `degisme`, that is its change time.
QString dolu_urun_fikri(kr::defter::Defter& df, int adet, QString* klasor = nullptr, const QString& degisme = {});

// The pictures pasted: a screenshot (windows of flat colours with lines of text, as a desktop
// shows them), a photograph-like one (smooth light with grain, as a camera gives), or noise,
// which no encoder shrinks (the most bytes a picture of its size can come as, and the longest
// encode). 16:9, `genislik` pixels wide.
enum Resim : int { EKRAN, FOTO, GURULTU };
QImage ornek_resim(Resim tur, int genislik);

}  // namespace bench
