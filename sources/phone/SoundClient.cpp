#include "phone/SoundClient.h"

#include "phone/SoundEngine.h"

SoundClient::SoundClient()
{
    SoundEngine::RegisterClient(this);
}

SoundClient::~SoundClient()
{
    SoundEngine::UnregisterClient(this);
}
