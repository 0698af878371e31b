// Root class with run-time class information, for the classes the tools
// declare dynamic or dynamically creatable.
#pragma once

#include <windows.h>

class CObject;

// One static record per dynamic class, linked to its base's record; IsKindOf compares these
// records by address, not by name.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    // Null for classes declared only dynamic, and CreateObject then returns null instead of an
    // object.
    CObject* (*m_pfnCreateObject)();
    // A null base ends the walk IsDerivedFrom makes.
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBase) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

// Pastes the name into the static member, so RUNTIME_CLASS(CCmdTarget) becomes
// &CCmdTarget::classCCmdTarget; the class needs a DECLARE_ macro.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                 \
public:                                                             \
    static const CRuntimeClass class##class_name;                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                               \
    DECLARE_DYNAMIC(class_name)                                     \
    static CObject* CreateObject();

// Defines the record and the GetRuntimeClass override; base_name must have a record of its own,
// and sizeof is taken here, where the class is complete.
#define MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, create)   \
    const CRuntimeClass class_name::class##class_name = {           \
        #class_name, static_cast<int>(sizeof(class_name)), create,  \
        RUNTIME_CLASS(base_name)};                                  \
    const CRuntimeClass* class_name::GetRuntimeClass() const        \
    {                                                               \
        return RUNTIME_CLASS(class_name);                           \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_name) MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

// The factory calls new with no arguments, so the class needs a default constructor, and the
// caller owns the object returned.
#define IMPLEMENT_DYNCREATE(class_name, base_name)                  \
    CObject* class_name::CreateObject() { return new class_name; }  \
    MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)
