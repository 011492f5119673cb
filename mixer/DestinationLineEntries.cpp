// The message map of the entries area; the handlers live in the files named for their concern:
// building (Build), the mixer's notifications (Notify), the rows' requests (Control), the order
// of the rows (Sort) and layout and scrolling (Layout).
#include "mixer/DestinationLineEntries.h"

#include "mixer/AdjustMixer.h"
#include "mixer/MixerMessages.h"

const MessageMap& CDestinationLineEntries::GetMessageMap() const {
    using Self = CDestinationLineEntries;
    static constexpr MessageEntry entries[] = {
        route::Message<WM_ERASEBKGND, &Self::OnEraseBkgnd>,
        route::Message<WM_VSCROLL, &Self::OnVScroll>,
        route::Message<WM_DESTROY, &Self::OnDestroy>,
        route::Message<MM_MIXM_CONTROL_CHANGE, &Self::OnMixerControlChange>,
        route::Message<MM_MIXM_LINE_CHANGE, &Self::OnMixerLineChange>,
        route::Message<VolarixMixer::UM_ENSURE_ENTRY_VISIBLE, &Self::OnEnsureEntryVisible>,
        route::Message<WM_SIZE, &Self::OnSize>,
        route::Message<WM_HELP, &Self::OnHelp>,
        route::Message<WM_TIMER, &Self::OnTimer>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}
