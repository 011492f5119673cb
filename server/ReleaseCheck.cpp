#include "server/ReleaseCheck.h"

#include <msxml2.h>
#include <ole2.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "app/shared/Browser.h"
#include "app/shared/CrashReport.h"
#include "framework/OwnMessages.h"
#include "resources/vxserver/ReleaseCheckIds.h"
#include "server/ServerMessages.h"
#include "server/TempFiles.h"

namespace ReleaseCheck {

using Text = MStringEx<wchar_t>;

namespace {

// The version-independent XML DOM document and its interface.
constexpr CLSID kDomDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kXmlDomDocument = {
    0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
constexpr IID kXmlDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

constexpr const wchar_t* kProgramNamePath = L"//XML_DIZ_INFO/Program_Info/Program_Name";
constexpr const wchar_t* kProgramVersionPath = L"//XML_DIZ_INFO/Program_Info/Program_Version";
constexpr const wchar_t* kChangeInfoPath = L"//XML_DIZ_INFO/Program_Info/Program_Change_Info";
constexpr const wchar_t* kPrimaryDownloadPath = L"//XML_DIZ_INFO/Web_Info/Download_URLs/Primary_Download_URL";
constexpr const wchar_t* kDownloadPageName = L"/Download.aspx";

// Fresh from the server every time, and nothing of it kept.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE;

// Where the thread's crash report says it failed.
constexpr const char* kThreadModule = "VXServerDlg";
constexpr unsigned kThreadCatchSite = 1426;

// Holds one reference of a COM interface.
template <class Interface>
class ComRef {
public:
    ComRef() noexcept = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (pointer_) pointer_->Release();
    }
    Interface* operator->() const noexcept { return pointer_; }
    Interface* Get() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }
    // The empty slot for a function that hands out a reference.
    Interface** Receive() noexcept { return &pointer_; }
    void** ReceiveVoid() noexcept { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

class Bstr {
public:
    explicit Bstr(const wchar_t* text) : text_(SysAllocString(text)) {
        if (!text_) throw std::bad_alloc();
    }
    Bstr() noexcept = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }
    BSTR Get() const noexcept { return text_; }
    BSTR* Receive() noexcept {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }

private:
    BSTR text_ = nullptr;
};

// Apartment-threaded COM for the life of the object.
class ComApartment {
public:
    ComApartment() noexcept
        : initialised_(
              SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }

private:
    bool initialised_;
};

// A version part as a number: leading blanks and a sign are taken, reading stops at anything else,
// and a part without digits is 0. Negative parts compare as very large ones.
std::uint64_t VersionNumber(const Text& part) {
    return static_cast<std::uint64_t>(std::wcstoll(part.Text(), nullptr, 10));
}

// The text of the first node at the path, or nothing.
std::optional<Text> NodeText(IXMLDOMElement& root, const wchar_t* path) {
    const Bstr query(path);
    ComRef<IXMLDOMNode> node;
    if (root.selectSingleNode(query.Get(), node.Receive()) != S_OK || !node) return std::nullopt;
    Bstr text;
    if (FAILED(node->get_text(text.Receive()))) return std::nullopt;
    return Text::FromBstr(text.Get());
}

// A description has no business declaring a document type: without one there are no entities to
// expand and nothing to fetch from elsewhere, whichever parser reads it.
bool DeclaresDocumentType(const Text& text) {
    return text.Find(L"<!DOCTYPE") >= 0 || text.Find(L"<!ENTITY") >= 0;
}

// A document that never resolves, validates or loads anything beyond the text it is given.
bool MakeDocument(ComRef<IXMLDOMDocument>& document) {
    ComRef<IUnknown> unknown;
    if (FAILED(CoCreateInstance(kDomDocument, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.ReceiveVoid())))
        return false;
    if (FAILED(OleRun(unknown.Get()))) return false;
    if (FAILED(unknown->QueryInterface(kXmlDomDocument, document.ReceiveVoid())) || !document) return false;
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    ComRef<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document->QueryInterface(kXmlDomDocument2, document2.ReceiveVoid())) && document2) {
        const Bstr prohibitDtd(L"ProhibitDTD");
        VARIANT yes{};
        yes.vt = VT_BOOL;
        yes.boolVal = VARIANT_TRUE;
        document2->setProperty(prohibitDtd.Get(), yes);
        const Bstr selectionLanguage(L"SelectionLanguage");
        const Bstr xpath(L"XPath");
        VARIANT language{};
        language.vt = VT_BSTR;
        language.bstrVal = xpath.Get();
        document2->setProperty(selectionLanguage.Get(), language);
    }
    return true;
}

std::optional<Text> OwnVersionString(const wchar_t* key) {
    try {
        return Text::FromVersionInfo(key);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool TakeScheduledCheck(SYSTEMTIME& lastCheck, const SYSTEMTIME& now) noexcept {
    if (lastCheck.wYear != 0) {
        if (now.wHour < kEarliestCheckHour) return false;
        if (lastCheck.wYear == now.wYear && lastCheck.wMonth == now.wMonth && lastCheck.wDay == now.wDay)
            return false;
    }
    lastCheck = now;
    return true;
}

bool IsNewerVersion(const Text& remote, const Text& local) {
    const MList<Text> remoteParts = remote.Split(L".", true, true);
    const MList<Text> localParts = local.Split(L".", true, true);
    const std::uint32_t count = std::max(remoteParts.GetCount(), localParts.GetCount());
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t r = i < remoteParts.GetCount() ? VersionNumber(*remoteParts.GetAt(i)) : 0;
        const std::uint64_t l = i < localParts.GetCount() ? VersionNumber(*localParts.GetAt(i)) : 0;
        if (r != l) return r > l;
    }
    return false;
}

Text RequestAddress(const Text& address) {
    return address.Find(L"//") >= 0 ? address : Text(L"http://") + address;
}

Text DownloadPageFor(const std::optional<Text>& primaryDownloadUrl, const Text& homePage) {
    if (!primaryDownloadUrl) return homePage;
    Text page = primaryDownloadUrl->LeftOfLast(L'/', true) + kDownloadPageName;
    return IsWebAddress(page) ? page : homePage;
}

std::optional<NewRelease> ReadDescription(const MAtom<unsigned char>& bytes, const OwnRelease& own) {
    MStringEx<char> utf8(bytes.Count());
    if (bytes.Count() != 0) std::memcpy(utf8.FirstElement(), bytes.Data(), bytes.Count());
    Text text = Text::FromUtf8Bytes(utf8);
    if (!text.IsEmpty() && text.At(0) == L'\xFEFF') text = text.MidToEnd(1);
    if (DeclaresDocumentType(text)) return std::nullopt;
    return ParseDescription(text, own);
}

std::optional<NewRelease> ParseDescription(const Text& text, const OwnRelease& own) {
    ComRef<IXMLDOMDocument> document;
    if (!MakeDocument(document)) return std::nullopt;
    const Bstr xml(text.Text());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (FAILED(document->loadXML(xml.Get(), &loaded)) || loaded != VARIANT_TRUE) return std::nullopt;
    // Not every parser honours ProhibitDTD: one that read a document type anyway is not believed.
    ComRef<IXMLDOMDocumentType> documentType;
    if (SUCCEEDED(document->get_doctype(documentType.Receive())) && documentType) return std::nullopt;
    ComRef<IXMLDOMElement> root;
    if (document->get_documentElement(root.Receive()) != S_OK || !root) return std::nullopt;

    const std::optional<Text> name = NodeText(*root.Get(), kProgramNamePath);
    if (!name || !name->EqualsNoCase(own.productName)) return std::nullopt;
    std::optional<Text> version = NodeText(*root.Get(), kProgramVersionPath);
    if (!version || !IsNewerVersion(*version, own.productVersion)) return std::nullopt;
    NewRelease release{std::move(*version), own.defaultChanges,
                       DownloadPageFor(NodeText(*root.Get(), kPrimaryDownloadPath), own.homePage)};
    if (std::optional<Text> changes = NodeText(*root.Get(), kChangeInfoPath))
        release.changes = std::move(*changes);
    return release;
}

bool DownloadUrlToMemory(Text address, const Text& headers, const Text& agent,
                         MemoryPH<unsigned char>& target, DWORD* error) {
    const auto fail = [error](DWORD code) {
        if (error) *error = code;
        return false;
    };
    try {
        address = RequestAddress(address);
        const InternetHandleHolder session(
            InternetOpenW(agent.Text(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        if (!session) return fail(GetLastError());
        const DWORD flags =
            kRequestFlags | (address.Left(8).EqualsNoCase(L"https://") ? INTERNET_FLAG_SECURE : 0);
        const InternetHandleHolder request(InternetOpenUrlW(session.Get(), address.Text(),
                                                            headers.IsEmpty() ? nullptr : headers.Text(),
                                                            headers.Length(), flags, 0));
        if (!request) return fail(GetLastError());

        std::vector<unsigned char> body;
        for (;;) {
            DWORD available = 0;
            if (!InternetQueryDataAvailable(request.Get(), &available, 0, 0)) return fail(GetLastError());
            if (available == 0) break;
            if (available > kMaxDescriptionBytes - body.size()) return fail(kDescriptionTooLong);
            const std::size_t start = body.size();
            body.resize(start + available);
            DWORD read = 0;
            if (!InternetReadFile(request.Get(), body.data() + start, available, &read))
                return fail(GetLastError());
            if (read < available) return fail(kShortRead);
        }
        target.Resize(static_cast<std::uint32_t>(body.size()));
        if (!body.empty()) std::memcpy(target.Data(), body.data(), body.size());
        return true;
    } catch (...) {
        return fail(kDownloadException);
    }
}

std::optional<NewRelease> CheckAddress(const Text& address, const OwnRelease& own) {
    try {
        MemoryPH<unsigned char> description;
        if (!DownloadUrlToMemory(address, Text(), own.productName, description)) return std::nullopt;
        CVXServerDlg::TempFileName copy(own.userDataFolder);
        if (!copy.IsValid()) return std::nullopt;
        description.WriteToHandle(copy.Get());
        copy.Close();
        return ReadDescription(description, own);
    } catch (...) {
        return std::nullopt;
    }
}

bool CheckForNewRelease(SYSTEMTIME& lastCheck, Text& version, Text& changes, Text& downloadPage) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    if (!TakeScheduledCheck(lastCheck, now)) return false;
    try {
        OwnRelease own;
        own.productName = Text::FromVersionInfo(L"ProductName");
        own.productVersion = Text::FromVersionInfo(L"ProductVersion");
        own.defaultChanges = Text::FormatResource(IDS_DEFAULT_RELEASE_CHANGES, own.productName);
        own.homePage = Text::FormatResource(IDS_HOME_PAGE, own.productName);
        own.userDataFolder = GetOwnUserDataFolder();
        std::optional<NewRelease> release =
            CheckAddress(Text::LoadResourceString(IDS_RELEASE_DESCRIPTION_ADDRESS), own);
        if (!release) return false;
        version = std::move(release->version);
        changes = std::move(release->changes);
        downloadPage = std::move(release->downloadPage);
        return true;
    } catch (...) {
        return false;
    }
}

DialogAliveGate::DialogAliveGate() : aliveToken_(CreateSemaphoreW(nullptr, 1, 1, nullptr)) {
    WaitForSingleObject(aliveToken_.Get(), INFINITE);
}

MLock DialogAliveGate::BeginTeardown() {
    MLock lock(lock_);
    ReleaseSemaphore(aliveToken_.Get(), 1, nullptr);
    return lock;
}

bool DialogAliveGate::PostWhileAlive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (!TryEnterCriticalSection(lock_.Native())) return false;
    bool posted = false;
    switch (WaitForSingleObject(aliveToken_.Get(), 0)) {
    case WAIT_TIMEOUT: // the dialog holds the token
        posted = OwnMessages::Post(window, message, wParam, lParam);
        break;
    case WAIT_OBJECT_0: // no dialog: give the token back for the next look
        ReleaseSemaphore(aliveToken_.Get(), 1, nullptr);
        break;
    default:
        break;
    }
    lock_.Leave();
    return posted;
}

bool PostNewRelease(HWND window, DialogAliveGate& gate, const Text& version, const Text& changes,
                    const Text& page) {
    auto versionAndChanges = std::make_unique<VersionAndChanges>(version, changes);
    auto downloadPage = std::make_unique<Text>(page);
    if (!gate.PostWhileAlive(window, ServerMessages::UM_NEW_RELEASE_FOUND,
                             reinterpret_cast<WPARAM>(versionAndChanges.get()),
                             reinterpret_cast<LPARAM>(downloadPage.get())))
        return false;
    // Both are the dialog's now.
    static_cast<void>(versionAndChanges.release());
    static_cast<void>(downloadPage.release());
    return true;
}

namespace {

void ReportThreadFailure(HWND window, DialogAliveGate& gate) noexcept {
    try {
        const Text text =
            Text::FormatResource(IDS_RELEASE_CHECK_ERROR, Text::FromVersionInfo(L"OriginalFilename"),
                                 Text::FromVersionInfo(L"ProductVersion"));
        ReportCrash(text, kThreadModule, kThreadCatchSite, OwnVersionString(L"CompanyName").value_or(Text()),
                    OwnVersionString(L"ProductName").value_or(Text()));
        auto message = std::make_unique<Text>(text);
        if (gate.PostWhileAlive(window, ServerMessages::UM_MESSAGE_BOX_REQUEST,
                                reinterpret_cast<WPARAM>(message.get()), MB_ICONERROR))
            static_cast<void>(message.release()); // the dialog's now
    } catch (...) {
        MessageBoxA(GetDesktopWindow(), "Super exception 1", "VXServer", MB_ICONERROR);
    }
}

} // namespace

DWORD NewReleaseThread(HWND window, const std::shared_ptr<DialogAliveGate>& gate, const MHandle& stop) {
    const ComApartment apartment;
    try {
        SYSTEMTIME lastCheck{};
        Text version, changes, downloadPage;
        do {
            if (CheckForNewRelease(lastCheck, version, changes, downloadPage))
                PostNewRelease(window, *gate, version, changes, downloadPage);
        } while (WaitForSingleObject(stop.Get(), kCheckIntervalMs) == WAIT_TIMEOUT);
    } catch (...) {
        ReportThreadFailure(window, *gate);
    }
    return 0;
}

} // namespace ReleaseCheck
