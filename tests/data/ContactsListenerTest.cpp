#include "data/ContactsListener.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlainListener : public ContactsListener {};

} // namespace

TEST(ContactsListenerTest, ListenersEnterAndLeaveTheRegistryWithTheirLives)
{
    const auto before = ContactsListener::Registry().size();
    auto first = std::make_unique<PlainListener>();
    {
        PlainListener second;
        EXPECT_TRUE(ContactsListener::Registry().contains(first.get()));
        EXPECT_TRUE(ContactsListener::Registry().contains(&second));
        EXPECT_EQ(ContactsListener::Registry().size(), before + 2);
    }
    EXPECT_EQ(ContactsListener::Registry().size(), before + 1);
    first.reset();
    EXPECT_EQ(ContactsListener::Registry().size(), before);
}
