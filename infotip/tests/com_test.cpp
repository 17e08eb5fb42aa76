// Tests of Glintro.dll as Windows (or Wine) runs it.
//
//   glintro_com_test direct        loads Glintro.dll beside this program and
//                                  checks the exports, the class factory and
//                                  the lock count
//   glintro_com_test registered    after regsvr32: the registry entries, the
//                                  type library, and the tips of the fixture
//                                  books through CoCreateInstance
//   glintro_com_test unregistered  after regsvr32 /u: what is gone, what stays
//
// Exit status 0 when every check passed.
#include "book_fixtures.h"
#include "glintro_ids.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

int g_failures = 0;
int g_checks = 0;

// Converts in two passes: the first call, with no buffer, returns the byte count, and the second
// fills a string of exactly that size. Empty input returns early, so the API is never called with
// a zero length.
std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Uses the same two-pass scheme as Utf8, in the other direction: the first call sizes the wide
// string and the second fills it.
std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

void Check(bool ok, const char* what, int line, const std::string& detail = {})
{
    ++g_checks;
    if (ok)
        return;
    ++g_failures;
    std::printf("FAIL (line %d): %s%s%s\n", line, what, detail.empty() ? "" : ": ", detail.c_str());
}

// The condition's own source text becomes the message, so each CHECK needs no separate
// description.
#define CHECK(cond) Check((cond), #cond, __LINE__)
// Evaluates the expression once and always formats the actual HRESULT as eight hex digits. The
// failure line therefore shows the code that came back, not just that it differed.
#define CHECK_HR(expr, expected)                                                                                       \
    do {                                                                                                               \
        const HRESULT hr_ = (expr);                                                                                    \
        char buf_[64];                                                                                                 \
        std::snprintf(buf_, sizeof buf_, "got 0x%08lX", static_cast<unsigned long>(hr_));                              \
        Check(hr_ == (expected), #expr " == " #expected, __LINE__, buf_);                                              \
    } while (0)
// Copies both sides into std::wstring, so wide literals, registry values and header constants all
// compare by content. A failure prints both sides in UTF-8.
#define CHECK_EQ_W(actual, expected)                                                                                   \
    do {                                                                                                               \
        const std::wstring a_ = (actual), e_ = (expected);                                                             \
        Check(a_ == e_, #actual " == " #expected, __LINE__,                                                            \
              "got \"" + Utf8(a_) + "\", expected \"" + Utf8(e_) + "\"");                                              \
    } while (0)

// Compares character by character, ignoring case, because the registry may store the DLL path in a
// different case than GetModuleFileNameW returns. The size test comes first, so std::equal never
// reads past the end of b.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// Takes this program's own path (a null module means the running executable), cuts everything
// after the last slash or backslash and appends the DLL name. With no separator, npos + 1 wraps to
// 0 and only "Glintro.dll" is left.
std::wstring DllPath()
{
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
    std::wstring path(buf, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"Glintro.dll";
}

// Opens under HKEY_CLASSES_ROOT for reading only, and closes the key at once; only its presence
// matters.
bool KeyExists(const std::wstring& key)
{
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

// The value as text; "<missing>" when the key or value is not there.
std::wstring Value(const std::wstring& key, const wchar_t* name = nullptr)
{
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        return L"<missing>";
    }
    wchar_t buf[1024] = {};
    // The size leaves room for one wide character, and the buffer starts zeroed. A stored string
    // without a terminator is therefore still read as terminated.
    DWORD size = sizeof buf - sizeof(wchar_t);
    DWORD type = 0;
    // A null name reads the key's default value.
    const LONG rc = ::RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    ::RegCloseKey(h);
    if (rc != ERROR_SUCCESS)
        return L"<missing>";
    // A value that exists with another type is reported as "<not REG_SZ>", so it cannot be
    // mistaken for a missing one.
    if (type != REG_SZ)
        return L"<not REG_SZ>";
    return std::wstring(buf);
}

// Enumerates by index until the first error, which normally means no more items, and returns an
// empty set when the key cannot be opened. The set lets callers compare against an exact list of
// expected names.
std::set<std::wstring> Subkeys(const std::wstring& key)
{
    std::set<std::wstring> names;
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The length is in/out, so it is reset to the buffer size before every call.
        DWORD len = 256;
        if (::RegEnumKeyExW(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    ::RegCloseKey(h);
    return names;
}

// The default value has an empty name; it is collected as "(default)" so that it can be named in
// the expected sets.
std::set<std::wstring> ValueNames(const std::wstring& key)
{
    std::set<std::wstring> names;
    HKEY h = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = 256;
        if (::RegEnumValueW(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(len == 0 ? L"(default)" : name);
    }
    ::RegCloseKey(h);
    return names;
}

// The class key and type library key are built once from the text forms of the GUIDs, which the
// registry uses as key names.
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kGlintroClsidText;
const std::wstring kTypeLibKey = std::wstring(L"TypeLib\\") + kGlintroLibidText;

// ---------------------------------------------------------------------------
// Fixture files

class FixtureDir {
public:
    // The directory name ends with the process id, so concurrent runs in the same temp folder do
    // not share fixtures.
    FixtureDir()
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"glintro-com-test-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(path_.c_str(), nullptr);
    }
    // Deletes only the files recorded by Write before removing the directory; removal fails if
    // anything else was left inside.
    ~FixtureDir()
    {
        for (const std::wstring& file : files_)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(path_.c_str());
    }
    const std::wstring& path() const { return path_; }

    // Writes the book, extends it with zero bytes to its size and sets its
    // last-write time; returns the full path, or an empty text on failure.
    std::wstring Write(const fixtures::TipCase& c)
    {
        // Fixture names are UTF-8, so names outside ASCII are converted to UTF-16 for the wide
        // API.
        const std::wstring file = path_ + L"\\" + Wide(c.fileName);
        // CREATE_ALWAYS truncates a file left from an earlier case with the same name. Share mode
        // 0 keeps other opens out while the fixture is written.
        HANDLE h =
            ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return {};
        // The path is recorded as soon as the file exists, so the destructor removes it even if a
        // later step fails.
        files_.push_back(file);
        DWORD written = 0;
        // An empty content skips WriteFile. Otherwise the whole content must be written in this
        // one call.
        bool ok = c.content.empty()
                  || (::WriteFile(h, c.content.data(), static_cast<DWORD>(c.content.size()), &written, nullptr)
                      && written == c.content.size());
        LARGE_INTEGER size;
        size.QuadPart = static_cast<LONGLONG>(c.size);
        // Moving the pointer to the target size and setting the end there extends the file with
        // zero bytes. A size smaller than the content would cut it.
        ok = ok && ::SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
        // SystemTimeToFileTime takes the fields as they are, with no time zone conversion, so the
        // stamp stays in UTC as the fixture table gives it. The day of the week is left zero and
        // is not used.
        SYSTEMTIME st = {};
        st.wYear = static_cast<WORD>(c.modified.year);
        st.wMonth = static_cast<WORD>(c.modified.month);
        st.wDay = static_cast<WORD>(c.modified.day);
        st.wHour = static_cast<WORD>(c.modified.hour);
        st.wMinute = static_cast<WORD>(c.modified.minute);
        st.wSecond = static_cast<WORD>(c.modified.second);
        FILETIME ft;
        // Only the last-write time is set; the null pointers leave the creation and access times
        // alone.
        ok = ok && ::SystemTimeToFileTime(&st, &ft) && ::SetFileTime(h, nullptr, nullptr, &ft);
        ::CloseHandle(h);
        return ok ? file : std::wstring();
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

// The defaults describe a call that did not get far: any step that fails leaves isNull true and
// text empty.
struct TipResult {
    HRESULT hr = E_UNEXPECTED;
    bool isNull = true;
    std::wstring text;
};

// Load + GetInfoTip on a fresh object made through COM from the CLSID.
TipResult TipThroughCom(const std::wstring& file)
{
    // Asks COM for IPersistFile, gets IQueryInfo from the same object, loads the path and then
    // asks for the tip. The object is released before returning, so each case gets a fresh one.
    TipResult r;
    IPersistFile* persist = nullptr;
    r.hr = ::CoCreateInstance(CLSID_GlintroExt, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                              reinterpret_cast<void**>(&persist));
    if (FAILED(r.hr))
        return r;
    IQueryInfo* info = nullptr;
    r.hr = persist->QueryInterface(IID_IQueryInfo, reinterpret_cast<void**>(&info));
    if (SUCCEEDED(r.hr)) {
        r.hr = persist->Load(file.c_str(), STGM_READ);
        if (SUCCEEDED(r.hr)) {
            // Preset to a non-null value so the result shows whether GetInfoTip actually stored
            // something, including a null on failure.
            PWSTR tip = reinterpret_cast<PWSTR>(1);
            r.hr = info->GetInfoTip(QITIPF_DEFAULT, &tip);
            r.isNull = tip == nullptr;
            // The tip string belongs to the caller and is freed with CoTaskMemFree after it is
            // copied.
            if (tip) {
                r.text = tip;
                ::CoTaskMemFree(tip);
            }
        }
        info->Release();
    }
    persist->Release();
    return r;
}

void PrintTip(const std::string& label, const std::wstring& tip)
{
    // Long tips are cut to 400 wide characters plus an ellipsis. After conversion, every line
    // break is followed by four spaces of indentation.
    std::string text = Utf8(tip.size() > 400 ? tip.substr(0, 400) + L"…" : tip);
    std::string indented = "    ";
    for (char ch : text) {
        indented += ch;
        if (ch == '\n')
            indented += "    ";
    }
    std::printf("  %s:\n%s\n", label.c_str(), tip.empty() ? "    (empty)" : indented.c_str());
}

// ---------------------------------------------------------------------------

void TestDirect()
{
    // Runs without COM initialisation, because it calls the DLL's exports directly instead of
    // going through the registry.
    const std::wstring dll = DllPath();
    HMODULE module = ::LoadLibraryW(dll.c_str());
    CHECK(module != nullptr);
    if (!module)
        return;
    using Plain = HRESULT(STDAPICALLTYPE*)();
    using GetObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto canUnload =
        reinterpret_cast<Plain>(reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
    const auto getObject =
        reinterpret_cast<GetObjectFn>(reinterpret_cast<void*>(::GetProcAddress(module, "DllGetClassObject")));
    CHECK(canUnload != nullptr);
    CHECK(getObject != nullptr);
    CHECK(::GetProcAddress(module, "DllRegisterServer") != nullptr);
    CHECK(::GetProcAddress(module, "DllUnregisterServer") != nullptr);
    if (!canUnload || !getObject)
        return;

    // Before any object or factory exists, the DLL must agree to be unloaded.
    CHECK_HR(canUnload(), S_OK);
    // Preset to a non-null value so the check below shows that a failed DllGetClassObject clears
    // the out pointer.
    void* none = reinterpret_cast<void*>(1);
    // An interface id passed as the class id stands for any CLSID the DLL does not serve.
    CHECK_HR(getObject(IID_IQueryInfo, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
    CHECK(none == nullptr);

    IClassFactory* factory = nullptr;
    CHECK_HR(getObject(CLSID_GlintroExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory)
        return;
    // A live class factory alone keeps the DLL from unloading.
    CHECK_HR(canUnload(), S_FALSE);

    // Any non-null outer pointer asks for aggregation, and the factory must refuse it.
    IUnknown* outer = factory; // any object will do as a would-be aggregator
    IUnknown* aggregated = nullptr;
    CHECK_HR(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&aggregated)),
             CLASS_E_NOAGGREGATION);
    IUnknown* wrong = nullptr;
    // Instances do not implement IClassFactory, so asking CreateInstance for it must fail with
    // E_NOINTERFACE.
    CHECK_HR(factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&wrong)), E_NOINTERFACE);

    IQueryInfo* info = nullptr;
    CHECK_HR(factory->CreateInstance(nullptr, IID_IQueryInfo, reinterpret_cast<void**>(&info)), S_OK);
    factory->Release();
    // The lock count follows live objects as well as factories: releasing the factory is not
    // enough while the object is alive.
    CHECK_HR(canUnload(), S_FALSE); // the object still lives
    if (info)
        info->Release();
    // Once both the factory and the object are gone, unloading is allowed again.
    CHECK_HR(canUnload(), S_OK);

    CHECK_HR(getObject(CLSID_GlintroExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    if (!factory)
        return;
    // A server lock keeps the DLL loaded after its factory is released. A second factory, from a
    // new DllGetClassObject call, removes the lock again.
    CHECK_HR(factory->LockServer(TRUE), S_OK);
    factory->Release();
    CHECK_HR(canUnload(), S_FALSE); // locked
    CHECK_HR(getObject(CLSID_GlintroExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CHECK_HR(factory->LockServer(FALSE), S_OK);
    factory->Release();
    CHECK_HR(canUnload(), S_OK);
}

// Compares the exact sets of subkeys and value names, not just the expected entries, so extra
// registry entries also fail.
void TestRegistryAfterRegistration()
{
    const std::wstring dll = DllPath();
    const std::wstring progId = kGlintroProgId;
    const std::wstring indep = kGlintroVersionIndependentProgId;

    CHECK_EQ_W(Value(progId), kGlintroClassName);
    CHECK_EQ_W(Value(progId + L"\\CLSID"), kGlintroClsidText);
    CHECK(Subkeys(progId) == std::set<std::wstring> {L"CLSID"});

    CHECK_EQ_W(Value(indep), kGlintroClassName);
    CHECK_EQ_W(Value(indep + L"\\CLSID"), kGlintroClsidText);
    CHECK_EQ_W(Value(indep + L"\\CurVer"), progId);
    // The extra parentheses keep the commas in the brace list from splitting the macro argument.
    CHECK((Subkeys(indep) == std::set<std::wstring> {L"CLSID", L"CurVer"}));

    CHECK_EQ_W(Value(kClassKey), kGlintroClassName);
    CHECK_EQ_W(Value(kClassKey + L"\\ProgID"), progId);
    CHECK_EQ_W(Value(kClassKey + L"\\VersionIndependentProgID"), indep);
    CHECK(KeyExists(kClassKey + L"\\Programmable"));
    // Programmable must exist as a key with no values at all, not even a default one.
    CHECK(ValueNames(kClassKey + L"\\Programmable").empty());
    const std::wstring server = Value(kClassKey + L"\\InprocServer32");
    // Compares ignoring case, because the registry can hold the DLL path in a different case than
    // this program computes.
    Check(SamePath(server, dll), "InprocServer32 is the DLL's full path", __LINE__, Utf8(server));
    CHECK_EQ_W(Value(kClassKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    CHECK((ValueNames(kClassKey + L"\\InprocServer32") == std::set<std::wstring> {L"(default)", L"ThreadingModel"}));
    CHECK_EQ_W(Value(kClassKey + L"\\TypeLib"), kGlintroLibidText);
    CHECK((Subkeys(kClassKey)
           == std::set<std::wstring> {L"InprocServer32", L"ProgID", L"Programmable", L"TypeLib",
                                      L"VersionIndependentProgID"}));

    // The info tip key under the file type points the shell to this class by its CLSID.
    CHECK_EQ_W(Value(kInfoTipKey), kGlintroClsidText);

    // The type library is registered from the DLL's resources.
    const std::wstring tlb = Value(kTypeLibKey + L"\\1.0\\0\\win64");
    Check(SamePath(tlb, dll), "type library registered with the DLL's path", __LINE__, Utf8(tlb));

    CLSID fromProgId {};
    // Resolves the version-independent ProgID through the registry, checking that the chain leads
    // back to the same CLSID.
    CHECK_HR(::CLSIDFromProgID(kGlintroVersionIndependentProgId, &fromProgId), S_OK);
    CHECK(fromProgId == CLSID_GlintroExt);
}

void TestTypeLibrary()
{
    ITypeLib* lib = nullptr;
    // REGKIND_NONE loads the library from the DLL without registering it, so this check leaves the
    // registry unchanged.
    CHECK_HR(::LoadTypeLibEx(DllPath().c_str(), REGKIND_NONE, &lib), S_OK);
    if (!lib)
        return;
    TLIBATTR* attr = nullptr;
    if (SUCCEEDED(lib->GetLibAttr(&attr))) {
        CHECK(attr->guid == LIBID_GLINTROLib);
        CHECK(attr->wMajorVerNum == 1 && attr->wMinorVerNum == 0);
        lib->ReleaseTLibAttr(attr);
    }
    BSTR name = nullptr;
    // Index -1 asks for the documentation of the library itself rather than one of its types.
    CHECK_HR(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    CHECK_EQ_W(std::wstring(name ? name : L""), L"GLINTROLib");
    ::SysFreeString(name);

    ITypeInfo* coclass = nullptr;
    CHECK_HR(lib->GetTypeInfoOfGuid(CLSID_GlintroExt, &coclass), S_OK);
    if (coclass) {
        BSTR doc = nullptr;
        // MEMBERID_NIL asks for the coclass's own name and help string, not those of a member.
        coclass->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr);
        CHECK_EQ_W(std::wstring(name ? name : L""), L"GlintroExt");
        CHECK_EQ_W(std::wstring(doc ? doc : L""), kGlintroClassName);
        ::SysFreeString(name);
        ::SysFreeString(doc);
        coclass->Release();
    }
    lib->Release();
}

void TestObject()
{
    IUnknown* unknown = nullptr;
    CHECK_HR(::CoCreateInstance(CLSID_GlintroExt, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&unknown)),
             S_OK);
    if (!unknown)
        return;

    IGlintroExt* own = nullptr;
    IDispatch* dispatch = nullptr;
    IPersistFile* persist = nullptr;
    IQueryInfo* info = nullptr;
    CHECK_HR(unknown->QueryInterface(IID_IGlintroExt, reinterpret_cast<void**>(&own)), S_OK);
    CHECK_HR(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    CHECK_HR(unknown->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)), S_OK);
    CHECK_HR(unknown->QueryInterface(IID_IQueryInfo, reinterpret_cast<void**>(&info)), S_OK);
    void* other = nullptr;
    // The object must refuse interfaces it does not implement.
    CHECK_HR(unknown->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    if (!own || !dispatch || !persist || !info)
        return;

    IUnknown* identity = nullptr;
    // Asking any interface for IUnknown must return the same pointer, because COM uses that
    // pointer as the object's identity.
    CHECK_HR(info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    CHECK(identity == unknown);
    if (identity)
        identity->Release();

    // IDispatch describes IGlintroExt, which derives from the system's IDispatch.
    UINT count = 0;
    CHECK_HR(dispatch->GetTypeInfoCount(&count), S_OK);
    CHECK(count == 1);
    ITypeInfo* type = nullptr;
    // The type information holds exactly one entry, so index 1 must be refused with
    // DISP_E_BADINDEX.
    CHECK_HR(dispatch->GetTypeInfo(1, 0, &type), DISP_E_BADINDEX);
    CHECK_HR(dispatch->GetTypeInfo(0, 0, &type), S_OK);
    if (type) {
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(type->GetTypeAttr(&attr))) {
            CHECK(attr->guid == IID_IGlintroExt);
            CHECK(attr->typekind == TKIND_DISPATCH);
            CHECK((attr->wTypeFlags & TYPEFLAG_FDUAL) != 0);
            type->ReleaseTypeAttr(attr);
        }
        HREFTYPE ref = 0;
        ITypeInfo* base = nullptr;
        // Implemented type 0 of a dispatch interface is its base, which must be IDispatch.
        if (SUCCEEDED(type->GetRefTypeOfImplType(0, &ref)) && SUCCEEDED(type->GetRefTypeInfo(ref, &base))) {
            TYPEATTR* baseAttr = nullptr;
            if (SUCCEEDED(base->GetTypeAttr(&baseAttr))) {
                CHECK(baseAttr->guid == IID_IDispatch);
                base->ReleaseTypeAttr(baseAttr);
            }
            ITypeLib* baseLib = nullptr;
            UINT index = 0;
            if (SUCCEEDED(base->GetContainingTypeLib(&baseLib, &index))) {
                TLIBATTR* libAttr = nullptr;
                if (SUCCEEDED(baseLib->GetLibAttr(&libAttr))) {
                    // This is the id of the standard OLE library (stdole2), where the system's
                    // IDispatch is declared.
                    const GUID stdole = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
                    Check(libAttr->guid == stdole, "IDispatch comes from stdole2", __LINE__);
                    baseLib->ReleaseTLibAttr(libAttr);
                }
                baseLib->Release();
            }
            base->Release();
        } else {
            Check(false, "IGlintroExt has a base interface", __LINE__);
        }
        type->Release();
    }
    OLECHAR name[] = L"Anything";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    // Any name is rejected, and invoking a member id fails with DISP_E_MEMBERNOTFOUND.
    CHECK_HR(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    DISPPARAMS noArgs = {};
    CHECK_HR(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &noArgs, nullptr, nullptr, nullptr),
             DISP_E_MEMBERNOTFOUND);

    // Only Load and GetInfoTip do anything.
    CLSID clsid;
    LPOLESTR current = nullptr;
    CHECK_HR(persist->GetClassID(&clsid), E_NOTIMPL);
    CHECK_HR(persist->IsDirty(), E_NOTIMPL);
    CHECK_HR(persist->Save(L"C:\\x.cvb", TRUE), E_NOTIMPL);
    CHECK_HR(persist->SaveCompleted(L"C:\\x.cvb"), E_NOTIMPL);
    CHECK_HR(persist->GetCurFile(&current), E_NOTIMPL);
    DWORD flags = 0;
    CHECK_HR(info->GetInfoFlags(&flags), E_NOTIMPL);

    // Without a file there is no tip.
    PWSTR tip = reinterpret_cast<PWSTR>(1);
    CHECK_HR(info->GetInfoTip(QITIPF_DEFAULT, &tip), E_FAIL);
    CHECK(tip == nullptr);
    // Load accepts a path that does not exist and still returns S_OK; the failure shows only in
    // GetInfoTip, which returns E_FAIL and a null tip just as before any Load.
    CHECK_HR(persist->Load(L"C:\\no such folder\\missing.cvb", STGM_READ), S_OK);
    tip = reinterpret_cast<PWSTR>(1);
    CHECK_HR(info->GetInfoTip(QITIPF_DEFAULT, &tip), E_FAIL);
    CHECK(tip == nullptr);

    own->Release();
    dispatch->Release();
    persist->Release();
    info->Release();
    unknown->Release();
}

void TestTips()
{
    // The ANSI code page is printed because the tip texts depend on the Windows-1251 conversion.
    std::printf("ANSI code page: %u\n", ::GetACP());
    FixtureDir dir;
    std::printf("GetInfoTip texts:\n");
    // Each fixture is written, then read back through a fresh COM object. Its tip is compared with
    // the expected UTF-8 text, converted to UTF-16.
    for (const fixtures::TipCase& c : fixtures::TipCases()) {
        const std::wstring file = dir.Write(c);
        Check(!file.empty(), "fixture written", __LINE__, c.label);
        if (file.empty())
            continue;
        const TipResult r = TipThroughCom(file);
        // Even an empty expected tip must come back as S_OK with a non-null string.
        Check(r.hr == S_OK && !r.isNull, "GetInfoTip succeeds", __LINE__, c.label);
        Check(r.text == Wide(c.expected), "tip text", __LINE__, c.label + ": got \"" + Utf8(r.text) + "\"");
        PrintTip(c.label, r.text);
    }
    // A book being written by someone else cannot be opened for the tip.
    const fixtures::TipCase busy {"busy", "busy.cvb", fixtures::HeaderBytes({}), 100, {2023, 1, 1, 0, 0, 0}, ""};
    const std::wstring file = dir.Write(busy);
    // While this handle with write access stays open, getting the tip fails with E_FAIL. Once it
    // is closed, the same file gives S_OK, so the failure comes from the open handle and not from
    // the file.
    HANDLE writer = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(writer != INVALID_HANDLE_VALUE);
    CHECK_HR(TipThroughCom(file).hr, E_FAIL);
    ::CloseHandle(writer);
    CHECK_HR(TipThroughCom(file).hr, S_OK);
}

void TestRegistryAfterUnregistration()
{
    // Unregistration must remove the ProgIDs, the class key and the type library key.
    CHECK(!KeyExists(kGlintroProgId));
    CHECK(!KeyExists(kGlintroVersionIndependentProgId));
    CHECK(!KeyExists(kClassKey));
    CHECK(!KeyExists(kTypeLibKey));
    // The file type's keys stay, the info tip key with them.
    CHECK(KeyExists(L".cvb"));
    CHECK(KeyExists(L".cvb\\shellex"));
    CHECK_EQ_W(Value(kInfoTipKey), kGlintroClsidText);

    IUnknown* unknown = nullptr;
    // With the class key gone, COM can no longer find the server, so CoCreateInstance must fail
    // with REGDB_E_CLASSNOTREG.
    CHECK_HR(::CoCreateInstance(CLSID_GlintroExt, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&unknown)),
             REGDB_E_CLASSNOTREG);
    if (unknown)
        unknown->Release();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // A missing argument leaves the mode empty, which falls through to the usage text and exit
    // status 2.
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"direct") {
        TestDirect();
    } else if (mode == L"registered" || mode == L"unregistered") {
        // The apartment model matches the ThreadingModel that registration must write.
        if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            std::printf("FAIL: CoInitializeEx\n");
            return 1;
        }
        if (mode == L"registered") {
            TestRegistryAfterRegistration();
            TestTypeLibrary();
            TestObject();
            TestTips();
        } else {
            TestRegistryAfterUnregistration();
        }
        ::CoUninitialize();
    } else {
        std::printf("usage: glintro_com_test direct|registered|unregistered\n");
        return 2;
    }
    // Prints a one-line summary; the exit status is 1 if any check failed.
    std::printf("%s %ls: %d checks, %d failed\n", g_failures ? "FAILED" : "PASSED", mode.c_str(), g_checks, g_failures);
    return g_failures ? 1 : 0;
}
