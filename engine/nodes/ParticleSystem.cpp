#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Signature.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Float frame times summed over a second may fall a hair short of a whole
// particle; this much of one still counts as owed.
constexpr double kEmitTolerance = 1e-6;
// The duration ends within a microsecond, as the scheduler's timers do.
constexpr double kDurationTolerance = 1e-6;

// Seeds follow the order of creation, so systems initialised in the same order get the same random
// sequences on every run.
unsigned g_uNextSeed = 1;   // each new system takes the next one

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5, then 128.
uint8_t toByte(float value) { return static_cast<uint8_t>(clamp01(value) * 255.0f + 0.5f); }

Color4B straightBytes(const Color4F& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color4F perSecond(const Color4F& from, const Color4F& to, float life) {
    return {(to.r - from.r) / life, (to.g - from.g) / life, (to.b - from.b) / life, (to.a - from.a) / life};
}

void addScaled(Color4F& color, const Color4F& delta, float dt) {
    color.r += delta.r * dt;
    color.g += delta.g * dt;
    color.b += delta.b * dt;
    color.a += delta.a * dt;
}
}   // namespace

ParticleSystem* ParticleSystem::create(unsigned totalParticles) {
    return createWith(&ParticleSystem::initWithTotalParticles, totalParticles);
}

ParticleSystem* ParticleSystem::create() { return createWith(&ParticleSystem::init); }

ParticleSystem::~ParticleSystem() { releaseAndClear(m_pTexture); }

bool ParticleSystem::init() { return initWithTotalParticles(0); }

bool ParticleSystem::initWithTotalParticles(unsigned totalParticles) {
    if (!Node::init()) return false;
    setShaderProgram(ShaderCache::shared().programForKey(kShaderPositionTextureColor));
    m_random.seed(g_uNextSeed++);
    setTotalParticles(totalParticles);
    return true;
}

// ---- running -------------------------------------------------------------------

void ParticleSystem::addOwnDrawingToSignature(uint64_t& signature) const {
    mixIntoSignature(signature, m_vecParticles.data(), m_vecParticles.size() * sizeof(Particle));
    mixIntoSignature(signature, &m_pTexture, sizeof m_pTexture);
    mixIntoSignature(signature, &m_tBlendFunc, sizeof m_tBlendFunc);
    Node::addOwnDrawingToSignature(signature);
}

// The box of the quads the draw makes, in the emitter's space.
Rect ParticleSystem::ownDrawnRect() const {
    if (!m_pTexture || m_vecParticles.empty()) return Rect();
    const AffineTransform toNode = nodeToParticleSpace().inverted();
    PointBounds box;
    for (const Particle& particle : m_vecParticles) {
        const Quad quad = makeQuad(particle, toNode, false);
        for (const V2F_C4B_T2F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) box.add(corner->x, corner->y);
    }
    return box.rect();
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    advanceParticles(dt);
    if (m_bActive) emit(dt);
    // Tested again after emit, which may just have ended the duration; the node leaves only once
    // its last particle is gone.
    if (!m_bActive && m_vecParticles.empty() && m_bAutoRemoveOnFinish && getParent()) {
        // May release the last reference to this system: nothing may follow.
        removeFromParent();
    }
}

// The random generator is not reseeded, so a restarted run differs from the one before.
void ParticleSystem::resetSystem() {
    m_vecParticles.clear();
    m_bActive = true;
    m_dElapsed = 0;
    m_dEmitOwed = 0;
}

void ParticleSystem::stopSystem() {
    m_bActive = false;
    m_dEmitOwed = 0;
}

// Ageing and removal come first, so a survivor has been stepped for less than its life and its
// colour does not pass the end value. With a life of 1 and steps of 0.4 it is changed at 0.4 and
// 0.8, then removed.
void ParticleSystem::advanceParticles(float dt) {
    for (Particle& p : m_vecParticles) p.timeToLive -= dt;
    std::erase_if(m_vecParticles, [](const Particle& p) { return p.timeToLive <= 0; });
    for (Particle& p : m_vecParticles) {
        Point radial = p.position - p.origin;
        float distance = radial.length();
        // A particle exactly on its origin has no direction: the vector stays zero and neither
        // radial nor tangential acceleration acts.
        if (distance > 0) radial = radial / distance;
        // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        Point tangential(-radial.y, radial.x);
        Point acceleration = m_gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        p.velocity += acceleration * dt;
        // Uses the velocity just updated, so swapping these two lines would change the paths.
        p.position += p.velocity * dt;
        addScaled(p.color, p.colorDelta, dt);
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
    }
}

void ParticleSystem::emit(float dt) {
    bool bounded = m_fDuration >= 0;
    double emittingTime = dt;
    // The last step counts only up to the end of the duration: with 0.1 s left and a step of 0.25
    // s, a rate of 100 yields about 10 births, not 25. A negative duration never ends.
    if (bounded) emittingTime = std::clamp(m_fDuration - m_dElapsed, 0.0, emittingTime);
    m_dElapsed += dt;
    m_dEmitOwed += m_fEmissionRate * emittingTime;
    double owed = std::floor(m_dEmitOwed + kEmitTolerance);
    // Only the fraction is carried over: at 50 per second, steps of 0.03 s owe 1.5 and then 2.0,
    // giving one birth and then two. Whole particles that find no room below are dropped, not
    // saved up.
    m_dEmitOwed -= owed;
    // Cannot wrap below zero, because setTotalParticles trims the list and births never exceed the
    // room.
    size_t room = m_uTotalParticles - m_vecParticles.size();
    // Compared as doubles: an owed count beyond size_t (a huge rate) must not be converted.
    size_t count = owed >= static_cast<double>(room) ? room : static_cast<size_t>(owed);
    if (count > 0) {
        AffineTransform toParticleSpace = nodeToParticleSpace();
        for (size_t i = 0; i < count; ++i) addParticle(toParticleSpace);
    }
    if (bounded && m_dElapsed + kDurationTolerance >= m_fDuration) stopSystem();
}

void ParticleSystem::addParticle(const AffineTransform& toParticleSpace) {
    Particle p;
    p.life = p.timeToLive = std::max(0.0f, vary(m_fLife, m_fLifeVar));
    // A particle without life dies at the next step; nothing changes before then.
    float changeTime = p.life > 0 ? p.life : 1.0f;

    Point source = getAnchorPointInPoints();
    // Two draws, x first: the arguments of one call are evaluated in no set order (GCC takes
    // them the other way round on aarch64), so each draw is a statement of its own.
    float offsetX = vary(0, m_posVar.x);
    float offsetY = vary(0, m_posVar.y);
    Point birth = source + Point(offsetX, offsetY);
    p.position = toParticleSpace.apply(birth);
    p.origin = toParticleSpace.apply(source);

    float direction = radians(vary(m_fAngle, m_fAngleVar));
    p.velocity = Point(std::cos(direction), std::sin(direction)) * vary(m_fSpeed, m_fSpeedVar);
    p.radialAccel = vary(m_fRadialAccel, m_fRadialAccelVar);
    p.tangentialAccel = vary(m_fTangentialAccel, m_fTangentialAccelVar);

    p.color = varyColor(m_tStartColor, m_tStartColorVar);
    p.colorDelta = perSecond(p.color, varyColor(m_tEndColor, m_tEndColorVar), changeTime);

    p.size = std::max(0.0f, vary(m_fStartSize, m_fStartSizeVar));
    float endSize = m_fEndSize == kSizeSameAsStart ? p.size : std::max(0.0f, vary(m_fEndSize, m_fEndSizeVar));
    p.sizeDelta = (endSize - p.size) / changeTime;

    p.rotation = vary(m_fStartSpin, m_fStartSpinVar);
    p.rotationDelta = (vary(m_fEndSpin, m_fEndSpinVar) - p.rotation) / changeTime;
    m_vecParticles.push_back(p);
}

// Maps the generator's lowest value to -1 and its highest to 1, both ends included.
float ParticleSystem::randomMinus1To1() {
    constexpr auto lowest = std::minstd_rand::min();
    constexpr auto span = static_cast<float>(std::minstd_rand::max() - lowest);
    return 2.0f * static_cast<float>(m_random() - lowest) / span - 1.0f;
}

Color4F ParticleSystem::varyColor(const Color4F& base, const Color4F& variance) {
    Color4F c;
    c.r = clamp01(vary(base.r, variance.r));
    c.g = clamp01(vary(base.g, variance.g));
    c.b = clamp01(vary(base.b, variance.b));
    c.a = clamp01(vary(base.a, variance.a));
    return c;
}

// Free particles live in world space and ignore later moves of the node, Relative ones follow only
// its parent, and Grouped ones stay in the node's own space.
AffineTransform ParticleSystem::nodeToParticleSpace() const {
    switch (m_ePositionType) {
        case ParticlePositionType::Free: return nodeToWorldTransform();
        case ParticlePositionType::Relative: return nodeToParentTransform();
        case ParticlePositionType::Grouped: break;
    }
    return AffineTransform::identity();
}

// ---- properties ----------------------------------------------------------------

bool ParticleSystem::acceptsNonNegative(const char* property, float value, float current) const {
    // NaN fails this comparison too and is refused.
    if (value >= 0) return true;
    ENGINE_LOGW("ParticleSystem", "node with tag %d: %s %g refused (it must be 0 or more); it stays %g", m_iTag,
                property, value, current);
    return false;
}

void ParticleSystem::setTotalParticles(unsigned totalParticles) {
    if (totalParticles > kMaxParticles) {
        ENGINE_LOGW("ParticleSystem", "node with tag %d: %u particles asked for; held to %u", m_iTag, totalParticles,
                    kMaxParticles);
        totalParticles = kMaxParticles;
    }
    m_uTotalParticles = totalParticles;
    // Births append and removal keeps the order, so lowering the limit drops the youngest
    // particles.
    if (m_vecParticles.size() > totalParticles) m_vecParticles.resize(totalParticles);
    m_vecParticles.reserve(totalParticles);
}

void ParticleSystem::setEmissionRate(float rate) {
    // Setting the same rate again returns early and keeps the owed fraction, so repeated calls do
    // not hold back births.
    if (rate == m_fEmissionRate || !acceptsNonNegative("emission rate", rate, m_fEmissionRate)) return;
    m_fEmissionRate = rate;
    m_dEmitOwed = 0;
}

void ParticleSystem::setLife(float seconds) {
    if (acceptsNonNegative("life", seconds, m_fLife)) m_fLife = seconds;
}

void ParticleSystem::setStartSize(float points) {
    if (acceptsNonNegative("start size", points, m_fStartSize)) m_fStartSize = points;
}

void ParticleSystem::setEndSize(float points) {
    // The sentinel is tested first, so it is stored whatever its sign and without a warning.
    if (points == kSizeSameAsStart || acceptsNonNegative("end size", points, m_fEndSize)) m_fEndSize = points;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
    // A blend set through setBlendFunc outlasts texture changes; otherwise the blend follows the
    // texture's alpha, and no texture counts as premultiplied.
    if (m_bBlendFuncSet) return;
    bool premultiplied = !m_pTexture || m_pTexture->hasPremultipliedAlpha();
    m_tBlendFunc = premultiplied ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
}

void ParticleSystem::setBlendFunc(BlendFunc blend) {
    m_tBlendFunc = blend;
    m_bBlendFuncSet = true;
}

// ---- drawing -------------------------------------------------------------------

Quad ParticleSystem::makeQuad(const Particle& particle, const AffineTransform& toNode, bool premultiply) const {
    Point centre = toNode.apply(particle.position);
    AffineTransform place =
        AffineTransform::translation(centre.x, centre.y).concat(AffineTransform::rotation(-radians(particle.rotation)));
    float half = particle.size / 2;
    Point bl = place.apply({-half, -half}), br = place.apply({half, -half});
    Point tl = place.apply({-half, half}), tr = place.apply({half, half});
    Color4B color = premultiply ? premultipliedBytes(particle.color) : straightBytes(particle.color);
    // The whole texture, upright: v = 0 is the image's top row.
    return Quad{
        {bl.x, bl.y, color, 0, 1}, {br.x, br.y, color, 1, 1}, {tl.x, tl.y, color, 0, 0}, {tr.x, tr.y, color, 1, 0}};
}

void ParticleSystem::draw() {
    if (!m_pTexture || m_vecParticles.empty()) return;
    // Undoes the mapping made at birth, since the quads are submitted in node space under the
    // node's model-view matrix.
    AffineTransform toNode = nodeToParticleSpace().inverted();
    // With a source factor of one, the vertex alpha reaches the colour only through premultiplication.
    bool premultiply = m_tBlendFunc.src == GL_ONE;
    m_vecQuads.clear();
    for (const Particle& p : m_vecParticles) m_vecQuads.push_back(makeQuad(p, toNode, premultiply));
    drawTexturedQuads(m_vecQuads.data(), m_vecQuads.size(), m_pTexture, m_pShaderProgram, m_tBlendFunc);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Clean-up on removal stops the schedules, so each entry asks for updates again.
    scheduleUpdate();
}

}   // namespace engine
