// Component categories: classes mark the categories they implement or require, and clients list
// the classes of a category. The manager is built into the platform library and is created with
// CoCreateInstance(CLSID_StdComponentCategoriesMgr). Everything lives under HKEY_CLASSES_ROOT:
//   "Component Categories\{catid}"                     descriptions, one value per locale ("409")
//   "CLSID\{clsid}\Implemented Categories\{catid}"     the class implements catid
//   "CLSID\{clsid}\Required Categories\{catid}"        the class requires catid
#pragma once

#include "platform/com.h"

using CATID = GUID;
using REFCATID = const CATID&;
using LCID = DWORD;

struct CATEGORYINFO {
    CATID catid;
    LCID lcid;
    OLECHAR szDescription[128];
};

constexpr HRESULT CAT_E_CATIDNOEXIST = static_cast<HRESULT>(0x80040160u);
constexpr HRESULT CAT_E_NODESCRIPTION = static_cast<HRESULT>(0x80040161u);

inline constexpr CLSID CLSID_StdComponentCategoriesMgr =
    pf::MakeGuid("{0002E005-0000-0000-C000-000000000046}");

// Next answers S_OK when it fetched all that was asked, else S_FALSE; fetched may be null only
// when one item is asked for.
struct PF_API IEnumGUID : IUnknown {
    virtual HRESULT Next(ULONG count, GUID* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumGUID** copy) = 0;
};
inline constexpr IID IID_IEnumGUID = pf::MakeGuid("{0002E000-0000-0000-C000-000000000046}");
using IEnumCLSID = IEnumGUID;
using IEnumCATID = IEnumGUID;

struct PF_API IEnumCATEGORYINFO : IUnknown {
    virtual HRESULT Next(ULONG count, CATEGORYINFO* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumCATEGORYINFO** copy) = 0;
};
inline constexpr IID IID_IEnumCATEGORYINFO = pf::MakeGuid("{0002E011-0000-0000-C000-000000000046}");

struct PF_API ICatRegister : IUnknown {
    // Stores each description under its locale (the value named by the locale in hex, "409").
    virtual HRESULT RegisterCategories(ULONG count, const CATEGORYINFO* infos) = 0;
    // Removes the categories and their descriptions; class marks stay.
    virtual HRESULT UnRegisterCategories(ULONG count, const CATID* catids) = 0;
    virtual HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* catids) = 0;
    // Removes the marks; the "Implemented Categories" key itself stays for its owner to delete.
    virtual HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* catids) = 0;
    virtual HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* catids) = 0;
    virtual HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* catids) = 0;
};
inline constexpr IID IID_ICatRegister = pf::MakeGuid("{0002E012-0000-0000-C000-000000000046}");

// Class filters: a class matches when it implements at least one of the implemented categories
// (ULONG(-1): any class) and requires none outside the required categories (ULONG(-1): whatever
// it requires; 0: only classes that require nothing). The implemented count may not be 0.
struct PF_API ICatInformation : IUnknown {
    // Every registered category, described in lcid, else in 0x409, else with an empty description.
    virtual HRESULT EnumCategories(LCID lcid, IEnumCATEGORYINFO** categories) = 0;
    // The description in lcid, else in 0x409, in task memory.
    virtual HRESULT GetCategoryDesc(REFCATID catid, LCID lcid, LPOLESTR* description) = 0;
    virtual HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented,
                                            ULONG requiredCount, const CATID* required,
                                            IEnumGUID** classes) = 0;
    // S_OK when the class matches, S_FALSE when not.
    virtual HRESULT IsClassOfCategories(REFCLSID clsid, ULONG implementedCount, const CATID* implemented,
                                        ULONG requiredCount, const CATID* required) = 0;
    virtual HRESULT EnumImplCategoriesOfClass(REFCLSID clsid, IEnumGUID** catids) = 0;
    virtual HRESULT EnumReqCategoriesOfClass(REFCLSID clsid, IEnumGUID** catids) = 0;
};
inline constexpr IID IID_ICatInformation = pf::MakeGuid("{0002E013-0000-0000-C000-000000000046}");
