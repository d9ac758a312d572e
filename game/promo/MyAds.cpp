/*
 * Keeps the list of house ads in step with a remote list, fetches their pictures and picks one to
 * show. Once the remote switch is on, a start merges the stored ads with the list, saves the
 * result and requests each picture not yet on disk. Each finished download sets the ad's `loaded`
 * flag and saves again, and only loaded, unclicked ads are offered. `data` is the working copy;
 * the lasting one is a JSON text inside GD.
 */
#include "game/promo/MyAds.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SpriteLibrary.h"
#include "game/persistence/GD.h"
#include "game/persistence/GameData.h"
#include "game/persistence/JsonHelper.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(MyAds)

namespace fs = std::filesystem;

namespace {
bool ReadBool(const char* key) {
    SDKs::Create();
    return SDKs::Instance()->remoteConfig().GetValue(key).BooleanValue();
}
}  // namespace

// Ids become file names, so the allowed characters leave out dots and slashes: "../x" fails and
// cannot lead out of the picture folder.
bool MyAds::IsSafeId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

fs::path MyAds::fullPathFolderForImage() {
    return eng::DataFolder::Root() / NAME_FOLDER;
}

fs::path MyAds::fullPathToImage(const std::string& id_ad_unit) {
    return fullPathFolderForImage() / (id_ad_unit + ".png");
}

bool MyAds::Enabled() {
    return ReadBool("myads_enabled");
}

void MyAds::Awake() {
    instance = ref<MyAds>();
    downloader_ = std::make_unique<eng::Downloader>(eng::MainThreadDispatcher::Instance());
}

void MyAds::OnDestroy() {
    // Another component may have taken over `instance` since; only its current holder clears it.
    if (instance.get() == this) instance = {};
    // The subscription's callback holds a plain `this`, so it has to end with the component.
    remoteActivated_.Reset();
    downloader_.reset();  // abandons running downloads; their results are dropped
}

void MyAds::Start() {
    data = MyAdsData();
    StartIfEnabled();
    // On the phones the switch and the list arrive with the remote fetch, usually after this start.
    if (!started_ && SDKs::Instance())
        remoteActivated_ = SDKs::Instance()->remoteConfig().Activated().Subscribe([this](bool ok) {
            if (ok) StartIfEnabled();
        });
}

void MyAds::StartIfEnabled() {
    // While the switch is off `started_` stays false, so a later activation tries again; after a
    // start, further activations do nothing here.
    if (started_ || !Enabled()) return;
    started_ = true;
    checkFirstOpening();
    updateData();
    saveDataToStorage();
    download();
}

void MyAds::UpdateAds() {
    updateData();
    saveDataToStorage();
    download();
}

void MyAds::checkFirstOpening() {
    std::error_code ec;
    fs::create_directories(fullPathFolderForImage(), ec);
}

std::optional<std::vector<AdUnitData>> MyAds::dataFromServer() const {
    std::string text = eng::Platform::IsMobile()
                           ? SDKs::Instance()->remoteConfig().GetValue("myads_data").StringValue()
                           : GameData::ReadStringFromFile("test.txt");
    // Unreadable text and an empty list differ: the first gives nothing and updateData keeps the
    // stored ads, while [] gives an empty list and removes them all.
    return JsonHelper::ArrayFromClearJson<AdUnitData>(text);
}

MyAds::MyAdsData MyAds::dataFromStorage() const {
    MyAdsData stored;
    auto j = JsonHelper::Parse(GD::Instance().myads_data);
    std::vector<std::string> problems;
    if (!j || !stored.FromJson(*j, problems)) return MyAdsData();
    return stored;
}

void MyAds::saveDataToStorage() {
    GD& gd = GD::Instance();
    gd.myads_data = JsonHelper::Dump(data.ToJson());
    gd.Save();
}

// Merges in a fixed order: load, drop bad entries, add new ads, remove unlisted ones, recheck
// pictures. With a and b stored and the list [b, c, "x/y"], "x/y" is refused, c is added, a goes
// together with its picture, and b and c remain.
void MyAds::updateData() {
    if (!Enabled()) return;
    data = dataFromStorage();
    // A stored entry that could not have come in through the checks below (an old or edited save) goes.
    std::vector<std::string> unsafe;
    // Ids are collected first and removed afterwards, since removing during the walk would disturb
    // the iteration. The key must equal the record's own id because Img() builds its path from the
    // record while downloads use the key.
    for (const auto& [id, unit] : data)
        if (!IsSafeId(id) || unit.data.id != id) unsafe.push_back(id);
    for (const auto& id : unsafe) data.Remove(id);
    auto list = dataFromServer();
    if (!list) return;

    std::set<std::string> listed;
    int refused = 0;
    for (const AdUnitData& record : *list) {
        if (!IsSafeId(record.id)) {
            ++refused;
            continue;
        }
        listed.insert(record.id);
        // A known id keeps its stored record and flags, so a clicked ad stays clicked; changed
        // text or links under the same id are not taken over.
        if (!data.ContainsKey(record.id)) data.Add(record.id, AdUnit{record, false, false});
    }
    if (refused)
        eng::Log::Warning("house ads: skipped " + std::to_string(refused) +
                          " ads whose id is not 1-64 letters, digits, '_' or '-'");

    std::vector<std::string> removed;
    for (const auto& [id, unit] : data)
        if (!listed.count(id)) removed.push_back(id);
    std::error_code ec;
    for (const auto& id : removed) {
        data.Remove(id);
        fs::remove(fullPathToImage(id), ec);  // its picture is of no more use
    }
    // A picture deleted behind our back is downloaded again.
    std::vector<std::string> missing;
    for (const auto& [id, unit] : data)
        if (unit.loaded && !fs::is_regular_file(fullPathToImage(id), ec)) missing.push_back(id);
    for (const auto& id : missing) data.Find(id)->loaded = false;
}

void MyAds::download() {
    std::vector<std::string> ids;
    for (const auto& [id, unit] : data)
        if (!unit.loaded) ids.push_back(id);
    // An ad whose download failed still has `loaded` false, so the next call requests it again.
    for (const auto& id : ids) downloadImage(id);
}

void MyAds::downloadImage(const std::string& id_ad_unit) {
    const AdUnit* unit = data.Find(id_ad_unit);
    if (!unit || !downloader_ || downloading_.count(id_ad_unit)) return;
    auto& s = eng::Settings::Instance();
    eng::HttpOptions o;
    // The total limit equals the connect limit, so connecting and receiving share one allowance. A
    // setting of 0 becomes 0.1 seconds.
    o.connectTimeoutSeconds = std::clamp(s.GetDouble("house_ads.timeout_seconds", 10.0), 0.1, 120.0);
    o.totalTimeoutSeconds = o.connectTimeoutSeconds;
    o.maxBodyBytes =
        static_cast<size_t>(std::clamp<int64_t>(s.GetInt("house_ads.max_bytes", 2 << 20), 1, 64 << 20));
    // Marked before the request, so a second call for the same id returns early until OnImage
    // erases the mark.
    downloading_.insert(id_ad_unit);
    eng::Ref<MyAds> self = ref<MyAds>();
    // The id is captured by value because the request outlives the caller's string, and the
    // reference is checked because the component may be gone by then.
    downloader_->Get(unit->data.url_image, o, [self, id_ad_unit](const eng::HttpResult& r) {
        if (MyAds* m = self.get()) m->OnImage(id_ad_unit, r);
    });
}

void MyAds::OnImage(const std::string& id, const eng::HttpResult& r) {
    // Erased before any early return, so every failure leaves the id free for another attempt.
    downloading_.erase(id);
    AdUnit* unit = data.Find(id);
    if (!unit) return;  // removed from the list meanwhile
    if (!r.Ok()) {
        eng::Log::Warning("house ads: picture of \"" + id + "\" not downloaded: " +
                          (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
        return;
    }
    // The byte limit does not bound the decoded size, as a small file can unpack into a huge
    // picture. The default 4 << 20 is 4,194,304 pixels, for example 2048 x 2048.
    int64_t maxPixels =
        std::clamp<int64_t>(eng::Settings::Instance().GetInt("house_ads.max_pixels", 4 << 20), 1, 64 << 20);
    std::string why;
    auto image = eng::ImageFile::Decode(r.body, maxPixels, &why);
    if (!image) {
        eng::Log::Warning("house ads: picture of \"" + id + "\" refused: " + why);
        return;
    }
    checkFirstOpening();
    // Through the data folder's atomic write: a crash never leaves half a picture that reads as loaded.
    auto png = eng::ImageFile::EncodePng(*image);
    if (!png || !eng::DataFolder::WriteText(std::string(NAME_FOLDER) + "/" + id + ".png", *png)) {
        eng::Log::Warning("house ads: cannot write the picture of \"" + id + "\"");
        return;
    }
    // Set only after the file is written, since GetAdData offers an ad on the strength of this
    // flag.
    unit->loaded = true;
    saveDataToStorage();
}

std::optional<MyAds::WrpAdUnit> MyAds::GetAdData() {
    for (const auto& [id, unit] : data) {
        // A likeliness below 1 (zero or negative) counts as 1: always taken.
        int n = std::max<int32_t>(unit.data.likeliness, 1);
        // Ads are tried in order, so earlier ones take precedence. With two eligible ads of
        // likeliness 2 and 1, the first wins half the time and the second gets the rest; an ad
        // behind one of likeliness 1 waits until that one is clicked.
        int r = eng::Rand().Range(0, n);
        if (unit.loaded && !unit.clicked && r == 0) return WrpAdUnit{unit.data};
    }
    return std::nullopt;
}

void MyAds::SetClicked(const std::string& id_ad_unit) {
    AdUnit* unit = data.Find(id_ad_unit);
    if (!unit) return;
    // Lasts while the id stays listed; an ad removed and listed again starts unclicked.
    unit->clicked = true;
    saveDataToStorage();
}

std::shared_ptr<const eng::Sprite> MyAds::WrpAdUnit::Img() const {
    if (!IsSafeId(data.id)) return nullptr;
    fs::path file = fullPathToImage(data.id);
    // Gives the sprite the picture's own dimensions, and doubles as the check that the file can be
    // read; without a size there is no sprite.
    auto size = eng::ImageFile::SizeOf(file);
    if (!size) return nullptr;
    auto sprite = eng::Sprite::FromImageFile(
        "myads/" + data.id, file.string(),
        eng::Vec2(static_cast<float>(size->first), static_cast<float>(size->second)), 100);
    eng::SpriteLibrary::Get().Add(sprite);
    return sprite;
}
