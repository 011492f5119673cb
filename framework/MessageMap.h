#pragma once
// Message maps: which member function handles which message of a window. A class lists its
// entries in its GetMessageMap override and chains to its base class's map, which is searched
// after its own; the first entry that matches a message handles it:
//
//     const MessageMap& CRowDlg::GetMessageMap() const {
//         static constexpr MessageEntry entries[] = {
//             route::Message<WM_TIMER, &CRowDlg::OnTimer>,                // void OnTimer(UINT_PTR)
//             route::Command<ID_ARRANGE_BY_NAME, &CRowDlg::OnArrange>,    // void OnArrange()
//             route::CommandRange<ID_FIRST, ID_LAST, &CRowDlg::OnPick>,   // void OnPick(UINT id)
//             route::Control<IDC_SWITCH, BN_CLICKED, &CRowDlg::OnSwitch>, // void OnSwitch()
//             route::Notify<IDC_SPIN, UDN_DELTAPOS, &CRowDlg::OnDelta>,   // LRESULT OnDelta(NMUPDOWN&)
//             route::Registered<&kTaskbarCreated, &CRowDlg::OnTaskbar>,   // LRESULT (WPARAM, LPARAM)
//             route::OwnMessage<UM_REFRESH, &CRowDlg::OnRefresh>,         // only as this process made it
//             route::CtlColor<&CRowDlg::OnCtlColor>,                      // HBRUSH (HDC, HWND, UINT)
//         };
//         static const MessageMap map(entries, CDialog::GetMessageMap());
//         return map;
//     }
//
// A handler's signature is checked against its message when the map is compiled (MessageTraits.h).
// Handlers may be private: the map is built inside the class. A handler that wants the system's
// processing as well calls Default().
#include <windows.h>

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "framework/MessageTraits.h"

class CWnd;

struct MessageEntry {
    enum class Kind : unsigned char {
        Message,    // a message from `first` to `last`
        Own,        // the private message `first`, handled only as this process made it (OwnMessages.h)
        Registered, // the message whose number `registered` points to
        Command,    // WM_COMMAND of ids `first` to `last`: menus, accelerators, notification 0
        Control,    // WM_COMMAND with notification `code` from control `first`
        Notify,     // WM_NOTIFY with notification `code` from control `first`
    };

    Kind kind;
    UINT first;
    UINT last;
    UINT code;
    const UINT* registered;
    LRESULT (*invoke)(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam);

    bool Matches(UINT message, WPARAM wParam, LPARAM lParam) const noexcept;
};

class MessageMap {
public:
    // The map of CWnd, at the root of every chain: it handles nothing.
    constexpr MessageMap() noexcept = default;
    MessageMap(std::span<const MessageEntry> entries, const MessageMap& base) noexcept
        : entries_(entries), base_(&base) {}

    // The entry that handles the message, searching this map first and then its bases.
    const MessageEntry* Find(UINT message, WPARAM wParam, LPARAM lParam) const noexcept;

private:
    std::span<const MessageEntry> entries_;
    const MessageMap* base_ = nullptr;
};

namespace MessageMapDetail {

template <class>
struct MemberFunction {
    static constexpr bool valid = false;
};

template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...)> {
    static constexpr bool valid = true;
    using Class = C;
    using Signature = R(A...);
};

template <auto Handler>
using ClassOf = typename MemberFunction<decltype(Handler)>::Class;

template <auto Handler, class Signature>
consteval void CheckHandler() {
    using Traits = MemberFunction<decltype(Handler)>;
    static_assert(Traits::valid, "a message handler must be a non-const member function of a window class");
    if constexpr (Traits::valid) {
        static_assert(std::is_base_of_v<CWnd, typename Traits::Class>,
                      "a message handler must be a member of a class derived from CWnd");
        static_assert(std::is_same_v<typename Traits::Signature, Signature>,
                      "the handler's signature does not match its message");
    }
}

template <auto Handler>
auto& Self(CWnd& window) {
    return static_cast<ClassOf<Handler>&>(window);
}

template <UINT Msg, auto Handler>
LRESULT InvokeMessage(CWnd& window, UINT, WPARAM wParam, LPARAM lParam) {
    auto& self = Self<Handler>(window);
    // Arguments are forwarded, so that a handler taking a reference (MEASUREITEMSTRUCT&,
    // MINMAXINFO&, RECT&) writes into the structure the system passed.
    return MessageTraits<Msg>::Call(
        [&self](auto&&... arguments) {
            return (self.*Handler)(std::forward<decltype(arguments)>(arguments)...);
        },
        wParam, lParam);
}

template <auto Handler>
LRESULT InvokeRaw(CWnd& window, UINT, WPARAM wParam, LPARAM lParam) {
    return (Self<Handler>(window).*Handler)(wParam, lParam);
}

template <auto Handler>
LRESULT InvokeCommand(CWnd& window, UINT, WPARAM, LPARAM) {
    (Self<Handler>(window).*Handler)();
    return 0;
}

template <auto Handler>
LRESULT InvokeCommandRange(CWnd& window, UINT, WPARAM wParam, LPARAM) {
    (Self<Handler>(window).*Handler)(static_cast<UINT>(LOWORD(wParam)));
    return 0;
}

template <class>
struct NotifyParameter {
    using Type = void;
};

template <class C, class N>
struct NotifyParameter<LRESULT (C::*)(N&)> {
    using Type = N;
};

// A notification handler takes NMHDR itself or a structure that begins with it as `hdr`.
template <class N>
consteval bool BeginsWithHeader() {
    if constexpr (std::is_same_v<N, NMHDR>) {
        return true;
    } else if constexpr (requires { requires std::is_same_v<decltype(N::hdr), NMHDR>; }) {
        return std::is_standard_layout_v<N> && offsetof(N, hdr) == 0;
    } else {
        return false;
    }
}

template <auto Handler>
LRESULT InvokeNotify(CWnd& window, UINT, WPARAM, LPARAM lParam) {
    using Parameter = typename NotifyParameter<decltype(Handler)>::Type;
    return (Self<Handler>(window).*Handler)(*reinterpret_cast<Parameter*>(lParam));
}

template <auto Handler>
LRESULT InvokeCtlColor(CWnd& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HBRUSH brush = (Self<Handler>(window).*Handler)(
        reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message - WM_CTLCOLORMSGBOX);
    return reinterpret_cast<LRESULT>(brush);
}

template <UINT Msg, auto Handler, MessageEntry::Kind Kind = MessageEntry::Kind::Message>
consteval MessageEntry MessageEntryFor() {
    static_assert(Msg != WM_COMMAND && Msg != WM_NOTIFY,
                  "route WM_COMMAND and WM_NOTIFY with Command, CommandRange, Control or Notify");
    static_assert(Kind != MessageEntry::Kind::Own || (Msg >= WM_USER && Msg < 0xC000),
                  "only a private message can be one that this process alone makes");
    CheckHandler<Handler, typename MessageTraits<Msg>::Signature>();
    return {Kind, Msg, Msg, 0, nullptr, &InvokeMessage<Msg, Handler>};
}

template <const UINT* Id, auto Handler>
consteval MessageEntry RegisteredFor() {
    CheckHandler<Handler, LRESULT(WPARAM, LPARAM)>();
    return {MessageEntry::Kind::Registered, 0, 0, 0, Id, &InvokeRaw<Handler>};
}

template <UINT First, UINT Last, auto Handler>
consteval MessageEntry CommandFor() {
    static_assert(First <= Last && Last <= 0xFFFF, "a command range runs from a lower to a higher 16-bit id");
    if constexpr (First == Last) {
        CheckHandler<Handler, void()>();
        return {MessageEntry::Kind::Command, First, Last, 0, nullptr, &InvokeCommand<Handler>};
    } else {
        CheckHandler<Handler, void(UINT)>();
        return {MessageEntry::Kind::Command, First, Last, 0, nullptr, &InvokeCommandRange<Handler>};
    }
}

template <UINT Id, UINT Code, auto Handler>
consteval MessageEntry ControlFor() {
    static_assert(Id <= 0xFFFF, "control ids are 16-bit");
    CheckHandler<Handler, void()>();
    return {MessageEntry::Kind::Control, Id, Id, Code, nullptr, &InvokeCommand<Handler>};
}

template <UINT Id, UINT Code, auto Handler>
consteval MessageEntry NotifyFor() {
    using Parameter = typename NotifyParameter<decltype(Handler)>::Type;
    static_assert(!std::is_void_v<Parameter>,
                  "a notification handler is LRESULT (N&) where N is NMHDR or begins with NMHDR hdr");
    CheckHandler<Handler, LRESULT(Parameter&)>();
    static_assert(BeginsWithHeader<Parameter>(),
                  "a notification handler is LRESULT (N&) where N is NMHDR or begins with NMHDR hdr");
    return {MessageEntry::Kind::Notify, Id, Id, Code, nullptr, &InvokeNotify<Handler>};
}

template <auto Handler>
consteval MessageEntry CtlColorFor() {
    CheckHandler<Handler, HBRUSH(HDC, HWND, UINT)>();
    return {MessageEntry::Kind::Message, WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, nullptr,
            &InvokeCtlColor<Handler>};
}

} // namespace MessageMapDetail

// The entries of message maps; see the example at the top of this file.
namespace route {

// A window message; its handler's signature is given by MessageTraits<Msg>.
template <UINT Msg, auto Handler>
inline constexpr MessageEntry Message = MessageMapDetail::MessageEntryFor<Msg, Handler>();

// A private message (WM_USER and above) that the window handles only when this process posted or
// sent it with OwnMessages::Post or OwnMessages::Send; the same number from anywhere else goes to
// the window's own procedure. Handler: LRESULT (WPARAM, LPARAM).
template <UINT Msg, auto Handler>
inline constexpr MessageEntry
    OwnMessage = MessageMapDetail::MessageEntryFor<Msg, Handler, MessageEntry::Kind::Own>();

// A message registered at run time; `Id` is the address of the variable that holds its number.
// Handler: LRESULT (WPARAM, LPARAM).
template <const UINT* Id, auto Handler>
inline constexpr MessageEntry Registered = MessageMapDetail::RegisteredFor<Id, Handler>();

// A menu or accelerator command, or notification 0 of a control (BN_CLICKED, STN_CLICKED): void ().
template <UINT Id, auto Handler>
inline constexpr MessageEntry Command = MessageMapDetail::CommandFor<Id, Id, Handler>();

// Commands First to Last: void (UINT id).
template <UINT First, UINT Last, auto Handler>
inline constexpr MessageEntry CommandRange = MessageMapDetail::CommandFor<First, Last, Handler>();

// A notification that a control sends in WM_COMMAND, such as EN_CHANGE: void ().
template <UINT Id, UINT Code, auto Handler>
inline constexpr MessageEntry Control = MessageMapDetail::ControlFor<Id, Code, Handler>();

// A notification that a control sends in WM_NOTIFY: LRESULT (N&), N being NMHDR or a structure
// that begins with it, such as NMUPDOWN.
template <UINT Id, UINT Code, auto Handler>
inline constexpr MessageEntry Notify = MessageMapDetail::NotifyFor<Id, Code, Handler>();

// Every WM_CTLCOLOR message: HBRUSH (HDC dc, HWND control, UINT type), type being a CTLCOLOR_ value.
template <auto Handler>
inline constexpr MessageEntry CtlColor = MessageMapDetail::CtlColorFor<Handler>();

} // namespace route
