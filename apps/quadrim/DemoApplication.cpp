/*
 * Builds one scene from the director's current window size and shows it, at launch and again after
 * each size change. Input handlers tied to that scene move its picture or end the director. The
 * pause callbacks only stop and restart the director's animation.
 */
#include "DemoApplication.h"

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"

namespace quadrim {

namespace {
constexpr int kPictureTag = 1;
constexpr char kPicture[] = "ImagesBig/Icon-100.png";
constexpr char kFont[] = "fonts/mainFontLight_110.fnt";
}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    // Must come before buildScene(), which looks up the picture and font by relative path.
    engine::FileUtils::getInstance().setResourceRoot(m_resourceRoot);
    buildScene();
    return true;
}

void DemoApplication::buildScene() {
    using namespace engine;
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(187, 173, 160, 255), win.width, win.height));

    const FileUtils& files = FileUtils::getInstance();
    // A missing or unloadable picture is left out and the rest of the scene still appears; the
    // font below is treated the same way.
    if (files.isFileExist(kPicture)) {
        if (Sprite* picture = Sprite::create(kPicture)) {
            picture->setPosition(win.width / 2.f, win.height / 2.f);
            picture->setRotation(15.f);
            scene->addChild(picture, 1, kPictureTag);
        }
    }
    if (files.isFileExist(kFont)) {
        if (LabelBMFont* title = LabelBMFont::create("Quadrim", kFont)) {
            title->setAnchorPoint(Vec2(0.5f, 0.5f));
            title->setPosition(win.width / 2.f, win.height * 0.8f);
            title->setColor(Color3B{119, 110, 101});
            scene->addChild(title, 2);
        }
    }

    auto* touches = EventListenerTouchOneByOne::create();
    // The picture is looked up by tag at each touch because it may never have been added; without
    // it the touch changes nothing.
    touches->onTouchBegan = [scene](Touch* touch, Event*) {
        if (Node* picture = scene->getChildByTag(kPictureTag))
            picture->setPosition(touch->getLocation());
        return true;
    };
    touches->onTouchMoved = [scene](Touch* touch, Event*) {
        if (Node* picture = scene->getChildByTag(kPictureTag))
            picture->setPosition(touch->getLocation());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode code, Event*) {
        if (code == KeyCode::BACK)
            Director::getInstance()->end();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    // The first build finds no running scene and starts the director with this one; later builds
    // replace the scene being shown.
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

void DemoApplication::applicationScreenSizeChanged(int, int) {
    // The arguments go unused since buildScene() asks the director for the size. Rebuilding also
    // puts a moved picture back at the centre: in an 800 by 600 window, at (400, 300).
    buildScene();
}

}  // namespace quadrim
