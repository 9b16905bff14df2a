// The idea list's rows by folder name. A refill looks up every listed idea's row, so the look-up
// is an open table of hashes and rows: a probe compares numbers held side by side, and only the
// row it lands on compares its name. (Qt's QHash keeps no hashes: each probe compares names,
// each a read from elsewhere in memory, and its string hash is far slower than this one.)
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

#include "kr/pencere/defter/fikir_listesi.h"

namespace kr::pencere {

class SatirHavuzu {
public:
    static std::uint64_t ozet(QStringView ad) noexcept { return kisa_ozet(ad); }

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

    std::vector<Yuva> _yuvalar;  // a power of two long, at most half full
    std::size_t _maske = 0;
    std::size_t _adet = 0;
};

}  // namespace kr::pencere
