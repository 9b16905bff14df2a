// The one way the window catches the errors it reports: the handler of a user's action names
// the kinds it shows to the user, and everything else passes on to the caller (and from a
// slot to the log's uncaught-error handler).
#pragma once

namespace kr::pencere {

namespace ayrinti {

template <class F, class H>
bool yakala_(F& islev, H&)
{
    islev();
    return true;
}

template <class T, class... Turler, class F, class H>
bool yakala_(F& islev, H& hatada)
{
    try {
        return yakala_<Turler...>(islev, hatada);
    } catch (const T& e) {
        hatada(e);
        return false;
    }
}

}  // namespace ayrinti

// Runs `islev`; an error of one of the kinds `Turler` (none derived from another) goes to
// `hatada` instead of the caller, and the result is false. Any other error passes on.
template <class... Turler, class F, class H>
bool yakala(F&& islev, H&& hatada)
{
    return ayrinti::yakala_<Turler...>(islev, hatada);
}

}  // namespace kr::pencere
