#pragma once

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/Contacts.h"

#include <vector>

// A project of 20,000 lines (20 folders of 1,000) over 2,000 products of 200 suppliers, each
// with five discount groups, calculated once per program and shared by its benchmarks.
namespace SummaryBenchWorld {

constexpr int Suppliers = 200;
constexpr int GroupsPerSupplier = 5;
constexpr int Products = 2000;
constexpr int Folders = 20;
constexpr int LinesPerFolder = 1000;

struct TWorld
{
    std::vector<TInstantPtr<TSupplier>> Suppliers;
    std::vector<TInstantPtr<TProduct>> Products;
    TInstantPtr<TProject> Project;
    // The last line: the one a benchmark edits.
    TLine* EditedLine = nullptr;
};

TWorld& World();

// Turns the edited line's quantity between its own and one more, so that every call is an edit.
void ToggleEdit(TWorld& World, double Original);

} // namespace SummaryBenchWorld
