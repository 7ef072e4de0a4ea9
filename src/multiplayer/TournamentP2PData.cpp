#include "multiplayer/TournamentP2PData.h"

namespace nextpeer {

engine::RefPtr<TournamentP2PData> TournamentP2PData::make() {
    engine::RefPtr<TournamentP2PData> data(new TournamentP2PData());
    data->release();  // the pointer's reference is the only one
    return data;
}

}  // namespace nextpeer
