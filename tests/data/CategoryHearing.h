// A category listener that writes down what it heard: "added NAME" and so on.
#pragma once

#include "data/CategoryListener.h"
#include "data/CategoryRecord.h"
#include "platform/base/wstring.h"

#include <string>
#include <vector>

class CategoryHearing : public CategoryListener {
public:
    void OnCategoryAdded(CategoryRecord& category) override { Hear("added", category); }
    void OnCategoryChanged(CategoryRecord& category) override { Hear("changed", category); }
    void OnCategoryDeleted(CategoryRecord& category) override { Hear("deleted", category); }

    std::vector<std::string> heard;

private:
    void Hear(const std::string& what, const CategoryRecord& category)
    {
        heard.push_back(what + " " + platform::ToUtf8(category.name));
    }
};
