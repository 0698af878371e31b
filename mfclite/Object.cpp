/*
 * CObject's own record has no factory and no base, so IsDerivedFrom's walk up m_pBaseClass stops
 * there unless it meets pBase first.
 */
#include "mfclite/Object.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBase) return TRUE;
    }
    return FALSE;
}
