// How long a real program's window is held, seen from outside it: a thread sends the window
// the window manager's ping (_NET_WM_PING in WM_PROTOCOLS) every few milliseconds, and the
// toolkit answers each one from its GUI thread when its event loop comes to it. The longest a
// ping waited for its answer is the longest the window could not answer the user. Driven by
// lines on standard input, each answered by a line on standard output:
//   basla   forgets what was seen and starts counting anew      -> "tamam"
//   olc     the longest wait since "basla" in ms (the pings still unanswered counted with
//           their wait so far), the pings answered, those answered later than 50 ms
//                                                               -> "<ms> <answered> <late>"
//   son     ends                                                -> nothing
//     kr_x_ping <window id> [interval ms]
// Used by scripts/tutus_sinamasi.py. X only: Windows has no such ping to borrow.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Saat = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* ad)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(ad)), ad), nullptr);
    if (!r) return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

struct Durum {
    std::mutex m;
    std::map<std::uint32_t, Saat::time_point> bekleyen;  // sent, not answered yet
    double en_uzun_ms = 0;
    int yanit = 0;
    int gec = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "kullanım: kr_x_ping <pencere> [aralık ms]\n");
        return 2;
    }
    const xcb_window_t pencere = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int aralik_ms = argc > 2 ? std::atoi(argv[2]) : 5;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "X sunucusuna bağlanılamadı\n");
        return 1;
    }
    const xcb_window_t kok = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protokoller = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    // The answer goes to the root window for its structure's listeners.
    const std::uint32_t maske = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, kok, XCB_CW_EVENT_MASK, &maske);
    xcb_flush(c);

    Durum d;
    std::atomic<bool> dur{false};
    std::thread gonderen([&] {
        std::uint32_t no = 1;
        while (!dur) {
            xcb_client_message_event_t olay{};
            olay.response_type = XCB_CLIENT_MESSAGE;
            olay.format = 32;
            olay.window = pencere;
            olay.type = protokoller;
            olay.data.data32[0] = ping;
            olay.data.data32[1] = no;  // the timestamp field: the ping's number, sent back as it is
            olay.data.data32[2] = pencere;
            {
                const std::lock_guard k(d.m);
                d.bekleyen[no] = Saat::now();
            }
            xcb_send_event(c, 0, pencere, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&olay));
            xcb_flush(c);
            ++no;
            std::this_thread::sleep_for(std::chrono::milliseconds(aralik_ms));
        }
    });
    std::thread alan([&] {
        pollfd yer{xcb_get_file_descriptor(c), POLLIN, 0};
        while (!dur && !xcb_connection_has_error(c)) {
            poll(&yer, 1, 50);
            while (xcb_generic_event_t* o = xcb_poll_for_event(c)) {
                if ((o->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(o);
                    if (m->window == kok && m->data.data32[0] == ping && m->data.data32[2] == pencere) {
                        const auto simdi = Saat::now();
                        const std::lock_guard k(d.m);
                        const auto it = d.bekleyen.find(m->data.data32[1]);
                        if (it != d.bekleyen.end()) {
                            const double ms = std::chrono::duration<double, std::milli>(simdi - it->second).count();
                            d.en_uzun_ms = std::max(d.en_uzun_ms, ms);
                            ++d.yanit;
                            if (ms > 50) ++d.gec;
                            d.bekleyen.erase(it);
                        }
                    }
                }
                std::free(o);
            }
        }
    });
    std::string satir;
    while (std::getline(std::cin, satir)) {
        if (satir == "basla") {
            const std::lock_guard k(d.m);
            d.en_uzun_ms = 0;
            d.yanit = d.gec = 0;
            // Those sent before are not this count's: forgotten, answered or not.
            d.bekleyen.clear();
            std::printf("tamam\n");
        } else if (satir == "olc") {
            const auto simdi = Saat::now();
            const std::lock_guard k(d.m);
            double en = d.en_uzun_ms;
            for (const auto& [no, zaman] : d.bekleyen)
                en = std::max(en, std::chrono::duration<double, std::milli>(simdi - zaman).count());
            std::printf("%.1f %d %d\n", en, d.yanit, d.gec);
        } else if (satir == "son") {
            break;
        }
        std::fflush(stdout);
    }
    dur = true;
    gonderen.join();
    alan.join();
    xcb_disconnect(c);
    return 0;
}
