// The window module's one insertion-ordered map, for widget tables keyed by id.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kr::pencere {

// A map that keeps its keys in insertion order: widget tables keyed by id that tests and
// the smoke test read in the order they were built. Setting an existing key keeps its place.
template <class K, class V>
class SiraliHarita {
public:
    using Oge = std::pair<K, V>;

    SiraliHarita() = default;
    SiraliHarita(std::initializer_list<Oge> ogeler)
    {
        for (const auto& o : ogeler) ekle(o.first, o.second);
    }

    void ekle(const K& anahtar, V deger)
    {
        if (V* v = bul(anahtar))
            *v = std::move(deger);
        else
            _ogeler.emplace_back(anahtar, std::move(deger));
    }
    V& operator[](const K& anahtar)
    {
        if (V* v = bul(anahtar)) return *v;
        _ogeler.emplace_back(anahtar, V{});
        return _ogeler.back().second;
    }
    V* bul(const K& anahtar)
    {
        for (auto& o : _ogeler)
            if (o.first == anahtar) return &o.second;
        return nullptr;
    }
    const V* bul(const K& anahtar) const
    {
        for (const auto& o : _ogeler)
            if (o.first == anahtar) return &o.second;
        return nullptr;
    }
    const V& at(const K& anahtar) const
    {
        if (const V* v = bul(anahtar)) return *v;
        throw std::out_of_range("SiraliHarita: anahtar yok");
    }
    V value(const K& anahtar, const V& yoksa = V{}) const
    {
        const V* v = bul(anahtar);
        return v ? *v : yoksa;
    }
    bool contains(const K& anahtar) const { return bul(anahtar) != nullptr; }
    std::vector<K> anahtarlar() const
    {
        std::vector<K> s;
        s.reserve(_ogeler.size());
        for (const auto& o : _ogeler) s.push_back(o.first);
        return s;
    }
    std::size_t size() const { return _ogeler.size(); }
    bool empty() const { return _ogeler.empty(); }
    void clear() { _ogeler.clear(); }
    auto begin() { return _ogeler.begin(); }
    auto end() { return _ogeler.end(); }
    auto begin() const { return _ogeler.begin(); }
    auto end() const { return _ogeler.end(); }

private:
    std::vector<Oge> _ogeler;
};

}  // namespace kr::pencere
