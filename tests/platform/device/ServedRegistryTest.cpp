#include "ServedRegistryTest.h"

#include "platform/device/local/LocalRegistry.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/registry/registry.h"

#include <cstdlib>

using namespace platform;
using namespace platform::wire;

void ServedRegistryTest::SetUp()
{
    char folder[] = "/tmp/tolvar-registry-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    store_ = std::make_unique<LocalRegistry>(folder_ / "registry");
    answerer_ = std::make_unique<RegistryServer>(*store_, [this](DWORD process, std::vector<uint8_t> push) {
        return Pushed(process, std::move(push));
    });
    served_ = std::make_unique<ServedChannel>(DeviceServiceId::Registry, [this](WireReader& request) {
        return answerer_->Answer(kCaller, request);
    });
    remote_ = std::make_unique<RemoteRegistry>(served_->channel());
}

void ServedRegistryTest::TearDown()
{
    remote_.reset();
    served_.reset();
    answerer_.reset();
    store_.reset();
    std::filesystem::remove_all(folder_);
}
