#include "promo/AppOfADayLayer.h"

#include <utility>

#include "core/Config.h"
#include "core/PlatformManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using NetworkDowloaderSpace::DATA_RESPONSE_TYPES;
using NetworkDowloaderSpace::NetworkDownloader;
using NetworkDowloaderSpace::RESPONSE_SUCCEEDED;

namespace {

constexpr const char* kLogTag = "promo";
// Members the description must have. Only their presence is checked: one that is not a string
// passes and later reads as "".
constexpr const char* kMembers[] = {"type",
                                    "promo",
                                    "img_url",
                                    "animation_type",
                                    "link",
                                    "click_area",
                                    "img_button_confirm_url",
                                    "img_button_cancel_url"};

// An empty base stays empty on purpose: JsonData refuses an empty address at once, which turns a
// missing configuration into PROMO_FAILED. Otherwise the base gets a closing slash if it lacks
// one.
std::string descriptionUrl() {
    std::string base = Config::getInstance().getPromoUrl();
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    return base + AppOfADayLayer::kDescriptionPath;
}

}  // namespace

AppOfADayLayer* AppOfADayLayer::createAppOfADay(StatusCallback callback) {
    return engine::makeAutoreleased<AppOfADayLayer>(std::move(callback));
}

AppOfADayLayer::~AppOfADayLayer() = default;

// Still returns true when the description address is refused, so the owner gets a layer and learns
// of the failure from the callback or hasEnded().
bool AppOfADayLayer::init(StatusCallback callback) {
    if (!Node::init())
        return false;
    // Stored before loadData(), which can fail before it returns and then reports through this
    // callback.
    m_callback = std::move(callback);
    addListeners();
    m_data = std::make_unique<JsonData>(
        [this](DATA_RESPONSE_TYPES result, const std::string&) { onDescription(result); }, descriptionUrl());
    m_data->loadData("jsonData");
    return true;
}

void AppOfADayLayer::addListeners() {
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Only a picture on screen takes touches: while it loads hidden the game plays on.
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // The picture is visible from the start of the show animation, so touches are already
        // claimed then, although the handlers ignore them until PROMO_SHOWN.
        if (m_image == nullptr || !m_image->isVisible())
            return false;
        onTouchBegan(touch->getLocation());
        return true;
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        onTouchEnded(touch->getLocation());
    };
    auto* keys = engine::EventListenerKeyboard::create();
    auto isCloseKey = [](engine::KeyCode key) {
        return key == engine::KeyCode::BACK || key == engine::KeyCode::MENU;
    };
    // The press is only kept from other listeners; closing waits for the release. Closing on the
    // press would leave the release to whatever lies behind.
    keys->onKeyPressed = [this, isCloseKey](engine::KeyCode key, engine::Event* event) {
        if (isCloseKey(key) && m_status == PROMO_SHOWN)
            event->stopPropagation();
    };
    keys->onKeyReleased = [this, isCloseKey](engine::KeyCode key, engine::Event* event) {
        if (!isCloseKey(key) || m_status != PROMO_SHOWN)
            return;
        // Stopped before close(), which hands control to the owner's callback.
        event->stopPropagation();
        close();
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// Both fields are set before the callback runs, so an owner that asks hasEnded() or calls close()
// from inside it sees the final state, and a second ending does nothing.
void AppOfADayLayer::setStatus(APP_OF_A_DAY_STATUS status) {
    m_status = status;
    if (status == PROMO_FAILED || status == PROMO_CLOSED)
        m_ended = true;
    if (!m_callback)
        return;
    // The owner may remove this layer from inside the callback, which may itself run inside one
    // of this layer's downloads: the layer stays alive until the end of the frame.
    retain();
    autorelease();
    m_callback(status);
}

// Ends the layer at most once: when both button downloads fail, only the first failure is
// reported. The parts are tested for null because they exist only after prepare().
void AppOfADayLayer::fail() {
    if (m_ended)
        return;
    if (m_image != nullptr)
        m_image->setVisible(false);
    if (m_dimming != nullptr)
        m_dimming->setVisible(false);
    setStatus(PROMO_FAILED);
}

void AppOfADayLayer::onDescription(DATA_RESPONSE_TYPES result) {
    if (m_ended)
        return;
    if (result != RESPONSE_SUCCEEDED)
        return fail();
    for (const char* member : kMembers) {
        if (!m_data->isObjectExist(member)) {
            engine::Log::warning(kLogTag, std::string("the description has no \"") + member + "\"");
            return fail();
        }
    }
    // Any "animation_type" but "FADEIN" plays the pop animation, and any "click_area" but exactly
    // "FULL" leaves confirming to the button.
    m_animationType = m_data->getValueAtName("animation_type");
    m_fullArea = m_data->getValueAtName("click_area") == "FULL";
    decide();
}

// Runs after the description and again once both buttons have arrived. On a first run with type
// "URL" the buttons flag is unset, so the first pass requests the two buttons; their arrival sets
// the flag, and the second pass requests the picture, which leads to prepare(). With the flag
// already stored, the first pass goes straight to the picture. A type other than "URL" ends in
// fail(), if need be after the buttons have been fetched.
void AppOfADayLayer::decide() {
    const auto& store = engine::UserDefault::getInstance();
    const std::string promo = m_data->getValueAtName("promo");
    const bool isLink = m_data->getValueAtName("type") == "URL";
    if (isLink && !promo.empty() && promo == store.getStringForKey(kLastPromoKey)) {
        prepare();  // shown before: its picture is on disk already
    } else if (!store.getBoolForKey(kButtonsLoadedKey, false)) {
        // Reset before the requests, since onDownload() counts up to exactly 2. If the first
        // address is refused, the layer has ended by the second call, and download() then sends
        // nothing.
        m_buttonsArrived = 0;
        download(m_data->getValueAtName("img_button_confirm_url"), kConfirmButtonFile, "confirm_button");
        download(m_data->getValueAtName("img_button_cancel_url"), kCancelButtonFile, "cancel_button");
    } else if (isLink && !m_imageRequested) {
        m_imageRequested = true;
        download(m_data->getValueAtName("img_url"), kImageFile, "promo_image");
    } else if (!isLink) {
        fail();
    }
}

void AppOfADayLayer::download(const std::string& url, const char* fileName, const std::string& tag) {
    if (m_ended)
        return;
    // Finished downloads stay in the list until the layer goes: onDownload() runs inside one of
    // them and may start another through decide(). The list holds pointers, so its growth does not
    // move the one that is running.
    m_downloads.push_back(std::make_unique<NetworkDownloader>(
        [this](DATA_RESPONSE_TYPES result, const std::string& t) { onDownload(result, t); }, url, fileName,
        engine::FileUtils::getInstance().getWritablePath()));
    // Last: an address that is refused fails at once, and the failure may end this layer.
    m_downloads.back()->downloadData(tag);
}

void AppOfADayLayer::onDownload(DATA_RESPONSE_TYPES result, const std::string& tag) {
    if (m_ended)
        return;
    if (result != RESPONSE_SUCCEEDED)
        return fail();
    auto& store = engine::UserDefault::getInstance();
    // The first arrival makes the count 1, so the files are not even read and the flag is stored
    // as false. The second makes it 2, and the flag becomes true only if both files load as
    // pictures.
    if (tag == "confirm_button" || tag == "cancel_button") {
        // Both of this run's downloads must have arrived: older files on disk do not count.
        const bool both =
            ++m_buttonsArrived == 2 && loadPicture(kConfirmButtonFile) && loadPicture(kCancelButtonFile);
        store.setBoolForKey(kButtonsLoadedKey, both);
        // Written out now so that later runs can skip the button downloads.
        store.flush();
        if (both)
            decide();
    } else if (tag == "promo_image") {
        prepare();
    }
}

std::string AppOfADayLayer::filePath(const char* fileName) const {
    return engine::FileUtils::getInstance().getWritablePath() + fileName;
}

// Gives null when the file is missing; callers test the result before using it.
engine::RefPtr<engine::Texture2D> AppOfADayLayer::loadPicture(const char* fileName) const {
    const std::string path = filePath(fileName);
    auto& files = engine::FileUtils::getInstance();
    if (!files.isFileExist(path))
        return nullptr;
    // Read past the texture cache: a new promotion replaces the file under the same name.
    return NetworkDownloader::decodePicture(files.getDataFromFile(path), fileName);
}

// Loads all three pictures before creating any node, so a failure leaves nothing half built.
void AppOfADayLayer::prepare() {
    if (m_ended)
        return;
    const engine::RefPtr<engine::Texture2D> picture = loadPicture(kImageFile);
    if (!picture)
        return fail();
    const engine::RefPtr<engine::Texture2D> confirm = loadPicture(kConfirmButtonFile);
    const engine::RefPtr<engine::Texture2D> cancel = loadPicture(kCancelButtonFile);
    if (!confirm || !cancel) {
        // Clearing the flag lets a later run that reaches the button branch of decide() download
        // both again.
        engine::UserDefault::getInstance().setBoolForKey(kButtonsLoadedKey, false);
        engine::UserDefault::getInstance().flush();
        return fail();
    }
    m_image = engine::Sprite::createWithTexture(picture.get());
    addChild(m_image, 1);
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    // The layer's origin is the window's centre, so the dimming starts half a window to the left
    // and below: for a window of 480 x 800 at (-240, -400).
    m_dimming =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimmingOpacity), window.width, window.height);
    m_dimming->setPosition(-window.width / 2.f, -window.height / 2.f);
    addChild(m_dimming, 0);

    const engine::Size image = m_image->getContentSize();
    m_confirmButton = engine::Sprite::createWithTexture(confirm.get());
    m_cancelButton = engine::Sprite::createWithTexture(cancel.get());
    // For a picture 615 wide a button is to be 100 wide; a confirm image 200 wide then gives a
    // scale of 0.5. The cancel button takes the same scale, whatever its own width. A width of
    // zero falls back to 1 instead of dividing by it.
    const float buttonWidth = image.width / kButtonWidthShare;
    const float sourceWidth = m_confirmButton->getContentSize().width;
    m_buttonScale = sourceWidth > 0.f ? buttonWidth / sourceWidth : 1.f;
    for (engine::Sprite* button : {m_confirmButton, m_cancelButton})
        button->setScale(m_buttonScale);
    const float buttonHeight = m_confirmButton->getContentSize().height * m_buttonScale;
    // Positions are in the picture's own units. With the numbers above, confirm sits at x = 615 -
    // 80 = 535, while cancel is placed from the left by 0.8 of its own scaled size.
    m_confirmButton->setPosition(image.width - 0.8f * buttonWidth, 0.8f * buttonHeight);
    m_cancelButton->setPosition(0.8f * m_cancelButton->getContentSize().width * m_buttonScale,
                                0.8f * m_cancelButton->getContentSize().height * m_buttonScale);
    // As children of the picture the buttons scale along with it, and isOn() can test them in the
    // picture's coordinates.
    m_image->addChild(m_confirmButton, 2);
    m_image->addChild(m_cancelButton, 3);
    for (engine::Node* part :
         std::initializer_list<engine::Node*>{m_image, m_dimming, m_confirmButton, m_cancelButton})
        part->setVisible(false);
    // Last, because the owner may call show() from inside the callback and that needs every part
    // in place.
    setStatus(PROMO_READY);
}

// The status stays PROMO_READY while the animation runs; its final step moves it to PROMO_SHOWN.
void AppOfADayLayer::show() {
    if (m_status != PROMO_READY || m_image == nullptr || m_ended)
        return;
    const float imageHeight = m_image->getContentSize().height;
    const float windowHeight = engine::Director::getInstance()->getVisibleSize().height;
    // The picture fills three quarters of the window's height: 400 high in a window of 800 gives
    // 600 / 400 = 1.5.
    const float scale = imageHeight > 0.f ? windowHeight * 0.75f / imageHeight : 1.f;
    for (engine::Node* part :
         std::initializer_list<engine::Node*>{m_image, m_dimming, m_confirmButton, m_cancelButton}) {
        part->setVisible(true);
        // Transparent at first, since the animations only fade towards their target opacity.
        part->setOpacity(0);
    }
    if (m_animationType == "FADEIN")
        showFadeIn(scale);
    else
        showPop(scale);
    auto& store = engine::UserDefault::getInstance();
    // decide() compares this in later runs: the same promotion is then prepared from disk without
    // a download.
    store.setStringForKey(kLastPromoKey, m_data->getValueAtName("promo"));
    store.flush();
}

// The picture fades for 0.5 s and rests for 1 s, while the buttons wait 1 s and fade for 0.5 s.
// Both end at 1.5 s, when PROMO_SHOWN is reported.
void AppOfADayLayer::showFadeIn(float scale) {
    m_dimming->runAction(engine::FadeTo::create(1.f / 6.f, kDimmingOpacity));
    m_image->setScale(scale);
    m_image->runAction(
        engine::Sequence::create(engine::FadeTo::create(0.5f, 255), engine::DelayTime::create(1.f),
                                 engine::CallFunc::create([this] { setStatus(PROMO_SHOWN); })));
    for (engine::Sprite* button : {m_confirmButton, m_cancelButton})
        button->runAction(
            engine::Sequence::create(engine::DelayTime::create(1.f), engine::FadeTo::create(0.5f, 255)));
}

void AppOfADayLayer::showPop(float scale) {
    m_dimming->runAction(engine::FadeTo::create(0.2f, kDimmingOpacity));
    m_image->setScale(scale * 0.5f);
    auto* grow = engine::EaseIn::create(engine::Spawn::create(engine::ScaleTo::create(0.3f, scale + 0.05f),
                                                              engine::FadeTo::create(0.3f, 255)),
                                        2.f);
    m_image->runAction(engine::Sequence::create(
        grow, engine::ScaleTo::create(0.1f, scale - 0.02f), engine::ScaleTo::create(0.05f, scale),
        engine::CallFunc::create([this] { setStatus(PROMO_SHOWN); })));
    for (engine::Sprite* button : {m_confirmButton, m_cancelButton}) {
        // Undoes the visibility set by show(): the buttons appear at 1.2 s and are opaque at 1.4
        // s.
        button->setVisible(false);
        button->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::Show::create(),
                                                   engine::FadeTo::create(0.2f, 255)));
    }
}

// The point must be in the picture's node space, because a button's bounding box is measured in
// its parent.
bool AppOfADayLayer::isOn(engine::Sprite* part, const engine::Vec2& inImage) const {
    return part != nullptr && part->getBoundingBox().containsPoint(inImage);
}

// Gives feedback only; onTouchEnded() acts. The cancel button is tested first, as there, and it is
// also drawn above the confirm button.
bool AppOfADayLayer::onTouchBegan(const engine::Vec2& world) {
    if (m_status != PROMO_SHOWN)
        return true;
    const engine::Vec2 at = m_image->convertToNodeSpace(world);
    if (isOn(m_cancelButton, at))
        m_cancelButton->setScale(m_buttonScale * 1.1f);
    else if (isOn(m_confirmButton, at))
        m_confirmButton->setScale(m_buttonScale * 1.1f);
    else if (m_fullArea && engine::Rect(engine::Vec2(), m_image->getContentSize()).containsPoint(at))
        m_image->setColor(engine::Color3B{166, 166, 166});
    return true;
}

// Where the finger lifts decides, not where it went down. Outside the picture cancels; on the
// picture, away from both buttons, it confirms if m_fullArea is set and otherwise does nothing.
void AppOfADayLayer::onTouchEnded(const engine::Vec2& world) {
    if (m_status != PROMO_SHOWN)
        return;
    // Feedback is reset wherever the touch ends, as the finger may have left the part it pressed.
    m_confirmButton->setScale(m_buttonScale);
    m_cancelButton->setScale(m_buttonScale);
    m_image->setColor(engine::Color3B{255, 255, 255});
    const engine::Vec2 at = m_image->convertToNodeSpace(world);
    const bool onImage = engine::Rect(engine::Vec2(), m_image->getContentSize()).containsPoint(at);
    // Cancel comes before the full-area test, which would otherwise turn a tap on the cancel
    // button into a confirmation.
    if (!onImage || isOn(m_cancelButton, at))
        cancel();
    else if (m_fullArea || isOn(m_confirmButton, at))
        confirm();
}

void AppOfADayLayer::confirm() {
    // Only a promotion the player has seen opens anything.
    if (m_status != PROMO_SHOWN)
        return;
    const std::string link = m_data->getValueAtName("link");
    // The link comes from the server, so only web addresses reach the host. A refused link still
    // closes the promotion.
    if (NetworkDowloaderSpace::isWebAddress(link))
        PlatformManager::openURL(link.c_str());
    else
        engine::Log::warning(kLogTag, "refused to open a link that is not http or https");
    close();
}

void AppOfADayLayer::cancel() {
    if (m_status == PROMO_SHOWN)
        close();
}

// Unlike cancel(), this works at any stage before the end, even while downloads run; the parts may
// then still be null, and later arrivals find m_ended set.
void AppOfADayLayer::close() {
    if (m_ended)
        return;
    for (engine::Node* part :
         std::initializer_list<engine::Node*>{m_image, m_dimming, m_confirmButton, m_cancelButton})
        if (part != nullptr)
            part->setVisible(false);
    setStatus(PROMO_CLOSED);
}
