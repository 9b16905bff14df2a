// The idea list's rows by folder name. A refill looks up every listed idea's row, so the look-up
// is an open table of hashes and rows: a probe compares numbers held side by side, and only the
// row it lands on compares its name. (Qt's QHash keeps no hashes: each probe compares names,
// each a read from elsewhere in memory, and its string hash is far slower than this one.)
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kr/pencere/defter/fikir_listesi.h"

namespace kr::pencere {

class SatirHavuzu {
public:
    // The hash is seeded, by default anew each run (the seed Qt's own hashes take): folder
    // names chosen so that their hashes share their low bits would otherwise put every row in
    // one run of the table, each look-up probing through all of it.
    explicit SatirHavuzu(std::uint64_t tohum = QHashSeed::globalSeed()) noexcept : _tohum(tohum) {}

    // The seed goes into the hash's start, so that no names collide whatever the seed, and the
    // result is mixed, so that the slot (its low bits) depends on all of the hash.
    std::uint64_t ozet(QStringView ad) const noexcept
    {
        std::uint64_t h = kisa_ozet(ad, _tohum);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return h;
    }

    // The row of `kimlik`, none when there is none; `h` is its `ozet`.
    SatirOgesi* bul(QStringView kimlik, std::uint64_t h) const noexcept
    {
        if (_yuvalar.empty()) return nullptr;
        for (std::size_t i = h & _maske;; i = (i + 1) & _maske) {
            const Yuva& y = _yuvalar[i];
            if (!y.oge) return nullptr;
            if (y.ozet == h && y.oge->kimlik() == kimlik) return y.oge;
        }
    }
    SatirOgesi* bul(const QString& kimlik) const noexcept { return bul(kimlik, ozet(kimlik)); }

    // Adds the row of a folder name not held yet; `h` is its `ozet`.
    void ekle(SatirOgesi* oge, std::uint64_t h)
    {
        if ((_adet + 1) * 2 > _yuvalar.size()) _buyut();
        _koy(oge, h);
        ++_adet;
    }

    // Drops the rows for which `at` is true (which then owns them); the rest stay.
    template <class At>
    void ayikla(At&& at)
    {
        std::vector<Yuva> eski;
        eski.swap(_yuvalar);
        _yuvalar.assign(eski.size(), Yuva{});
        _adet = 0;
        for (const Yuva& y : eski)
            if (y.oge && !at(y.oge)) {
                _koy(y.oge, y.ozet);
                ++_adet;
            }
    }

    std::size_t size() const noexcept { return _adet; }
    // The most slots a look-up of a row held goes through (0 for none held): for the tests.
    std::size_t en_uzun_yoklama() const noexcept
    {
        std::size_t en = 0;
        for (std::size_t i = 0; i < _yuvalar.size(); ++i)
            if (_yuvalar[i].oge) en = std::max(en, ((i - (_yuvalar[i].ozet & _maske)) & _maske) + 1);
        return en;
    }

    template <class Is>
    void her_biri(Is&& is) const
    {
        for (const Yuva& y : _yuvalar)
            if (y.oge) is(y.oge);
    }

private:
    struct Yuva {
        std::uint64_t ozet = 0;
        SatirOgesi* oge = nullptr;
    };

    void _koy(SatirOgesi* oge, std::uint64_t h) noexcept
    {
        std::size_t i = h & _maske;
        while (_yuvalar[i].oge) i = (i + 1) & _maske;
        _yuvalar[i] = {h, oge};
    }
    void _buyut()
    {
        std::vector<Yuva> eski;
        eski.swap(_yuvalar);
        _yuvalar.assign(eski.empty() ? 64 : eski.size() * 2, Yuva{});
        _maske = _yuvalar.size() - 1;
        for (const Yuva& y : eski)
            if (y.oge) _koy(y.oge, y.ozet);
    }

    std::uint64_t _tohum;
    std::vector<Yuva> _yuvalar;  // a power of two long, at most half full
    std::size_t _maske = 0;
    std::size_t _adet = 0;
};

}  // namespace kr::pencere
