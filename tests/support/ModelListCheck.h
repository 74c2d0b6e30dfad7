#pragma once

// A list of model names that decides a rule, held against the names the rule gives, both
// written out by the test: the names the list holds and the models of the model table it
// leaves out. Every model of the table must be in one of the two, so that a model added to the
// table fails the test of every such list until it has been weighed for it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "model/ModelNames.h"

namespace velk::test {

// isListed is the rule under test; it must hold for every listed name and for no name left
// out. Only the models of the table that begin with scope are weighed.
template <class IsListed>
void ExpectModelList(const std::set<std::string>& listed, const std::set<std::string>& leftOut, IsListed isListed,
                     std::string_view scope = {})
{
    for (const CModelNames::Row& row : CModelNames::Rows()) {
        const std::string model(row.model);
        if (model.starts_with(scope)) {
            EXPECT_TRUE(listed.contains(model) || leftOut.contains(model)) << model << " is not weighed for the list";
        }
    }
    for (const std::string& name : listed) {
        EXPECT_FALSE(leftOut.contains(name)) << name;
        EXPECT_TRUE(isListed(name)) << name << " is dropped from the list";
    }
    for (const std::string& name : leftOut)
        EXPECT_FALSE(isListed(name)) << name << " is added to the list";
}

}  // namespace velk::test
