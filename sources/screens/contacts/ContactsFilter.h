// What the contacts tab is narrowed to: one initial letter, or else chosen
// companies, or else chosen categories. The filter screen hands one to the
// contacts page.
#pragma once

#include <vector>

class CategoryRecord;
class CompanyRecord;

struct ContactsFilter {
    // 0 for none.
    char16_t letter = 0;
    std::vector<CategoryRecord*> categories;
    std::vector<CompanyRecord*> companies;
};
