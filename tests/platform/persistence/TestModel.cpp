#include "platform/persistence/TestModel.h"

namespace {
const bool Registered = [] {
    InstantRegisterClass<TTestNote>();
    InstantRegisterClass<TTestItem>(TInstantStorageKind::Stored);
    InstantRegisterClass<TTestFolder>(TInstantStorageKind::Stored);
    return true;
}();
} // namespace
