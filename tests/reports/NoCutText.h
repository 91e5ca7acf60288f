#pragma once

#include "report/PreparedReport.h"

#include <gtest/gtest.h>

/// Fails for every box of the prepared sheets that cuts its text: the printed form of a
/// document must show each value whole.
inline void ExpectNoCutText(const qor::report::PreparedReport& prepared)
{
    for (const auto& page : prepared.pages())
        for (const auto& item : page.items)
            EXPECT_FALSE(item.clip)
                << item.name.toStdString() << " cuts «" << item.text.toStdString() << "»";
}
