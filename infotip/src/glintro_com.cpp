// Glintro.dll: the in-process COM server that gives Explorer the info tip of
// a book file.
//
// The shell creates a GlintroExt, hands it the file's path through
// IPersistFile::Load and asks IQueryInfo::GetInfoTip for the text.
#include "glintro_ids.h"
#include "tiptext.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <climits>
#include <new>
#include <optional>
#include <string>

namespace {

HINSTANCE g_module = nullptr;
// Live objects plus class factory references plus LockServer locks.
LONG g_moduleRefs = 0;

void ModuleAddRef()
{
    ::InterlockedIncrement(&g_moduleRefs);
}
void ModuleRelease()
{
    ::InterlockedDecrement(&g_moduleRefs);
}

// Grows the buffer until GetModuleFileNameW returns fewer characters than the buffer holds,
// because a return equal to the size means the path was cut short. For example, a 300-character
// path first returns 260 into the 260-unit buffer; the buffer becomes 520, and the retry returns
// 300, which is then the final length. On failure it returns an empty string, which RegisterServer
// turns into an error built from GetLastError.
std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The text of the tip is Windows-1251 whatever the system's ANSI code page is.
constexpr UINT kTipCodePage = 1251;

// One object per shell request: Load stores the path, and GetInfoTip later reads the file and
// hands back the tip text. The object starts with one reference, which belongs to its creator. It
// counts toward the module's references from construction until its destructor runs.
class GlintroExt final : public IGlintroExt, public IPersistFile, public IQueryInfo {
public:
    GlintroExt() { ModuleAddRef(); }
    GlintroExt(const GlintroExt&) = delete;
    GlintroExt& operator=(const GlintroExt&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // IUnknown, IGlintroExt and IDispatch all get the same IGlintroExt pointer, so a query for
        // IUnknown returns one identity whichever interface it was asked through.
        if (riid == IID_IUnknown || riid == IID_IGlintroExt || riid == IID_IDispatch) {
            *ppv = static_cast<IGlintroExt*>(this);
        } else if (riid == IID_IPersistFile) {
            *ppv = static_cast<IPersistFile*>(this);
        } else if (riid == IID_IQueryInfo) {
            *ppv = static_cast<IQueryInfo*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // On success the caller owns the returned reference and must release it.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&refs_); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Only the local result of the decrement is used after a possible delete, so no member is
        // touched once the object is gone.
        const ULONG refs = ::InterlockedDecrement(&refs_);
        if (refs == 0)
            delete this;
        return refs;
    }

    // IDispatch, answered from the type library in the module's resources.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        // The type information is loaded on first use and cached, so later IDispatch calls reuse
        // it.
        const HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        typeInfo_->AddRef();
        *info = typeInfo_;
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        const HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        return ::DispGetIDsOfNames(typeInfo_, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        const HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        // DispInvoke dispatches through the IGlintroExt vtable using the loaded type information.
        return ::DispInvoke(static_cast<IGlintroExt*>(this), typeInfo_, member, flags, params, result, exception,
                            argError);
    }

    // IPersistFile: only Load is used by the shell.
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
    STDMETHODIMP Load(LPCOLESTR fileName, DWORD) override
    {
        if (!fileName)
            return E_POINTER;
        // Only the path is stored; the file is not opened until GetInfoTip. An allocation failure
        // is turned into an HRESULT so no exception crosses the COM boundary.
        try {
            path_ = fileName;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    STDMETHODIMP Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SaveCompleted(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

    // IQueryInfo
    STDMETHODIMP GetInfoTip(DWORD, PWSTR* tip) override
    {
        if (!tip)
            return E_POINTER;
        *tip = nullptr;

        // No exception may reach the shell; the only one possible here is
        // running out of memory for a very long header text.
        std::optional<std::string> text;
        try {
            text = glintro::TipForFile(path_.c_str());
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        // No text for the file means no tip; the shell gets E_FAIL and a null pointer.
        if (!text)
            return E_FAIL;
        // The size is later cast to int for MultiByteToWideChar; this check keeps that cast in
        // range.
        if (text->size() > static_cast<std::size_t>(INT_MAX) / 2)
            return E_OUTOFMEMORY;

        // The shell frees the returned string with the COM task allocator, so the buffer must come
        // from the allocator SHGetMalloc returns.
        IMalloc* malloc = nullptr;
        if (FAILED(::SHGetMalloc(&malloc)) || !malloc)
            return E_FAIL;

        int units = 0;
        if (!text->empty()) {
            // Called with no output buffer, it returns the number of UTF-16 units the text needs;
            // zero or less means the conversion failed.
            units = ::MultiByteToWideChar(kTipCodePage, 0, text->data(), static_cast<int>(text->size()), nullptr, 0);
            if (units <= 0) {
                malloc->Release();
                return E_FAIL;
            }
        }
        // One extra unit holds the terminator. An empty text gets a one-unit buffer holding only
        // L'\0', so an empty tip is returned as an empty string rather than as a failure.
        auto* out = static_cast<wchar_t*>(malloc->Alloc((static_cast<SIZE_T>(units) + 1) * sizeof(wchar_t)));
        if (!out) {
            malloc->Release();
            return E_OUTOFMEMORY;
        }
        if (units > 0) {
            ::MultiByteToWideChar(kTipCodePage, 0, text->data(), static_cast<int>(text->size()), out, units);
        }
        out[units] = L'\0';
        // Only the allocator interface is released; the buffer now belongs to the caller through
        // *tip.
        malloc->Release();
        *tip = out;
        return S_OK;
    }
    STDMETHODIMP GetInfoFlags(DWORD*) override { return E_NOTIMPL; }

private:
    // Private, so the object can only be destroyed through Release. It drops the cached type
    // information and the module reference taken by the constructor.
    ~GlintroExt()
    {
        if (typeInfo_)
            typeInfo_->Release();
        ModuleRelease();
    }

    // Loads the type library from the DLL's own file with REGKIND_NONE, so nothing is written to
    // the registry. A successful load keeps one reference in typeInfo_ until destruction; after a
    // failure the next call tries again.
    HRESULT LoadTypeInfo()
    {
        if (typeInfo_)
            return S_OK;
        ITypeLib* lib = nullptr;
        HRESULT hr = ::LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &lib);
        if (FAILED(hr))
            return hr;
        hr = lib->GetTypeInfoOfGuid(IID_IGlintroExt, &typeInfo_);
        lib->Release();
        return hr;
    }

    LONG refs_ = 1;
    std::wstring path_;
    ITypeInfo* typeInfo_ = nullptr;
};

// Used only as the static g_factory. Its AddRef and Release count toward the module, so a held
// factory keeps the DLL loaded.
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a static object; its references keep the module loaded.
    STDMETHODIMP_(ULONG) AddRef() override
    {
        ModuleAddRef();
        // The fixed values are placeholders, because the static object is never deleted; only the
        // module count matters.
        return 2;
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        ModuleRelease();
        return 1;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // A nothrow allocation turns memory exhaustion into E_OUTOFMEMORY instead of an exception.
        auto* object = new (std::nothrow) GlintroExt;
        if (!object)
            return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(riid, ppv);
        // Drops the creator's reference. If QueryInterface failed, this deletes the object;
        // otherwise the caller holds its only reference.
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock) {
            ModuleAddRef();
        } else {
            ModuleRelease();
        }
        return S_OK;
    }
};

ClassFactory g_factory;

// ---------------------------------------------------------------------------
// Registration

HRESULT SetString(const wchar_t* keyName, const wchar_t* valueName, const std::wstring& value)
{
    HKEY key = nullptr;
    // Creates the key under HKEY_CLASSES_ROOT if it is absent. The value size counts the
    // terminator, in bytes: "Apartment" is 9 characters, so (9 + 1) * 2 = 20 bytes.
    LONG rc = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                &key, nullptr);
    if (rc != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(rc);
    rc = ::RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return HRESULT_FROM_WIN32(rc);
}

HRESULT CreateKey(const wchar_t* keyName)
{
    HKEY key = nullptr;
    const LONG rc = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                      nullptr, &key, nullptr);
    if (rc == ERROR_SUCCESS)
        ::RegCloseKey(key);
    return HRESULT_FROM_WIN32(rc);
}

HRESULT DeleteTree(const std::wstring& keyName)
{
    const DWORD rc = ::SHDeleteKeyW(HKEY_CLASSES_ROOT, keyName.c_str());
    // A key that is already gone counts as success, so unregistering twice does not fail.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

std::wstring ClassKey()
{
    return std::wstring(L"CLSID\\") + kGlintroClsidText;
}

HRESULT WriteRegistry(const std::wstring& module)
{
    const std::wstring progId = kGlintroProgId;
    const std::wstring indep = kGlintroVersionIndependentProgId;
    const std::wstring clsid = ClassKey();
    struct Entry {
        std::wstring key;
        const wchar_t* name; // nullptr: the key's default value
        std::wstring value;
    };
    // A null name writes the key's default value. The entries are written in order and stop at the
    // first failure, so earlier entries stay in the registry. The last entry makes the .cvb info
    // tip handler point at this class.
    const Entry entries[] = {
        {progId, nullptr, kGlintroClassName},
        {progId + L"\\CLSID", nullptr, kGlintroClsidText},
        {indep, nullptr, kGlintroClassName},
        {indep + L"\\CLSID", nullptr, kGlintroClsidText},
        {indep + L"\\CurVer", nullptr, progId},
        {clsid, nullptr, kGlintroClassName},
        {clsid + L"\\ProgID", nullptr, progId},
        {clsid + L"\\VersionIndependentProgID", nullptr, indep},
        {clsid + L"\\InprocServer32", nullptr, module},
        {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {clsid + L"\\TypeLib", nullptr, kGlintroLibidText},
        {kInfoTipKey, nullptr, kGlintroClsidText},
    };
    for (const Entry& e : entries) {
        const HRESULT hr = SetString(e.key.c_str(), e.name, e.value);
        if (FAILED(hr))
            return hr;
    }
    // The Programmable key is created empty, after all the values have been written.
    return CreateKey((clsid + L"\\Programmable").c_str());
}

HRESULT RegisterServer()
{
    const std::wstring module = ModulePath();
    if (module.empty())
        return HRESULT_FROM_WIN32(::GetLastError());
    HRESULT hr = WriteRegistry(module);
    if (FAILED(hr))
        return hr;

    ITypeLib* lib = nullptr;
    hr = ::LoadTypeLibEx(module.c_str(), REGKIND_NONE, &lib);
    if (FAILED(hr))
        return hr;
    std::wstring path = module; // RegisterTypeLib takes a non-const string
    // Registering from the module's path records the DLL itself as the type library's file.
    hr = ::RegisterTypeLib(lib, path.data(), nullptr);
    lib->Release();
    return hr;
}

HRESULT UnregisterServer()
{
    // The ".cvb" key, its "shellex" subkey and the info tip key stay: other
    // programs may hang things there, and the file type belongs to Corvane.
    HRESULT result = S_OK;
    // Every tree is attempted even after a failure; the HRESULT of the last failing deletion is
    // returned.
    for (const std::wstring& key :
         {std::wstring(kGlintroProgId), std::wstring(kGlintroVersionIndependentProgId), ClassKey()}) {
        const HRESULT hr = DeleteTree(key);
        if (FAILED(hr))
            result = hr;
    }

    ITypeLib* lib = nullptr;
    const std::wstring module = ModulePath();
    // If the type library cannot be loaded, its unregistration is skipped without being reported
    // as an error.
    if (SUCCEEDED(::LoadTypeLibEx(module.c_str(), REGKIND_NONE, &lib))) {
        TLIBATTR* attr = nullptr;
        if (SUCCEEDED(lib->GetLibAttr(&attr))) {
            const HRESULT hr =
                ::UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
            // Unregistering twice is not an error.
            if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) {
                result = hr;
            }
            lib->ReleaseTLibAttr(attr);
        }
        lib->Release();
    }
    return result;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Stored before any other export can run, because ModulePath and the type library loading
        // depend on it.
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    // The DLL may unload only when no objects, factory references or LockServer locks remain.
    return g_moduleRefs == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Only the one class is served; any other CLSID is refused before the factory is touched.
    if (clsid != CLSID_GlintroExt)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllRegisterServer()
{
    // Building the registry strings can throw std::bad_alloc, which must not leave an exported
    // function.
    try {
        return RegisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDAPI DllUnregisterServer()
{
    try {
        return UnregisterServer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
