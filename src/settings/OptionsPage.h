// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"

#include <functional>
#include <vector>

// One field of the settings record and its control: collect reads the control into the field
// (empty for a step that only runs on the way back), apply gives the field to the control.
struct OptionBinding
{
    std::function<void(OptionInfoRecord &)> collect;
    std::function<void(const OptionInfoRecord &)> apply;
};

// A page of the options window as the settings record sees it: its fields go into its controls
// and come back out of them.
class OptionsPage
{
public:
    virtual ~OptionsPage() = default;
    // Stops at the first value a control refuses (RkError 380): the fields before it keep what
    // they took.
    virtual void load(const OptionInfoRecord &record) = 0;
    // Writes the page's fields only; the others stay as they are.
    virtual void save(OptionInfoRecord &record) const = 0;
};

// A page whose fields are a table of bindings, given back in the table's order.
class BoundOptionsPage : public OptionsPage
{
public:
    explicit BoundOptionsPage(std::vector<OptionBinding> bindings) : m_bindings(std::move(bindings))
    {
    }

    void load(const OptionInfoRecord &record) override
    {
        for (const OptionBinding &binding : m_bindings)
            binding.apply(record);
    }
    void save(OptionInfoRecord &record) const override
    {
        for (const OptionBinding &binding : m_bindings)
            if (binding.collect)
                binding.collect(record);
    }

private:
    std::vector<OptionBinding> m_bindings;
};
